/*
 * Runs the program's start inside the test process, against a loopback web server and a
 * replaceable platform that records which programs would be started. Each test first publishes a
 * manifest and packages with prepare(), then creates the screens and shows the main window, which
 * reads the manifest. Packages whose digest differs from the local copy are fetched by the update
 * screen, and the run ends either with a request to terminate after the updater was started or
 * with the menu screen. The screens are globals, so they are destroyed before the server and the
 * platform of each test.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Environment.h"
#include "platform/Http.h"
#include "platform/Registry.h"
#include "protocol/TformCadastraClienteCpf.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "transfers/TDownloader.h"
#include "transfers/TFormUpdateSystem.h"
#include "transfers/UpdateHandOver.h"
#include "transfers/UpdateManifest.h"
#include "transfers/UpdateScreenTexts.h"
#include <QCoreApplication>
#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include "support/TestFiles.h"
#include <QTimer>

using Resource = LoopbackHttpServer::Resource;

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// Upper-case hex, the form in which prepare() writes digests into the manifest.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}
} // namespace

// The update branch of the start: the main window's first captions, the
// update screen fetching the marked packages from a real server, the digest
// check and the hand-over to the updater, or the normal start when nothing
// can be handed over.
class TestUpdateScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Done once for the whole run, before the first test makes a request.
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();

    void progressText_data();
    void progressText();
    void packageAddress_data();
    void packageAddress();

    void equalDigestsShowNoUpdateScreen();
    void twoPackagesFetchedAndHandedOver();
    void nothingVerifiedContinuesTheStart_data();
    void nothingVerifiedContinuesTheStart();
    void tamperedPackageIsNotHandedOver();
    void packagedProgramAnnouncesTheUpdateOnce();

private:
    QString updateDir() const { return m_platform->workingFolder() + QStringLiteral("update/"); }
    // Local copies of every package; the server's manifest lists `served`
    // with the digests of `listed` and the rest with their local digests.
    void prepare(const QMap<QString, QByteArray> &served, const QMap<QString, QByteArray> &listed);
    // Counts only requests that carry the downloader's user agent, so other requests for the same
    // path do not add to the number.
    int downloads(const QByteArray &path) const;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

void TestUpdateScreen::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_platform->environment->folders.insert(Csidl::Profile, m_platform->dir.path() + QStringLiteral("/home"));
    // a customer who chose never to be asked: the normal start opens the menu
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    m_server = std::make_unique<LoopbackHttpServer>();
    AppSettings::setValue(AppSettings::Keys::checkUpdatesAtStart, true);
    // The server must already exist here, since its address is known only then. The setting holds
    // the base address; the /rvdesktop/ part is added by the program.
    AppSettings::setValue(AppSettings::Keys::updateServer, m_server->url(QString()));
}

void TestUpdateScreen::cleanup()
{
    // Screens go first, while the server and platform they may still use exist.
    DestroyScreens();
    m_server.reset();
    m_platform.reset();
}

int TestUpdateScreen::downloads(const QByteArray &path) const
{
    int n = 0;
    for (const auto &hit : m_server->hits(path))
        n += hit.userAgent == TDownloader::userAgent().toUtf8() ? 1 : 0;
    return n;
}

// Must run before the main window is shown, as that is when the manifest is read. A name in
// neither map is up to date, a name only in `served` is an update that verifies, and a name in
// `listed` with other bytes than those served is one that fails its check.
void TestUpdateScreen::prepare(const QMap<QString, QByteArray> &served, const QMap<QString, QByteArray> &listed)
{
    QByteArray manifest = "[Updates]\r\n";
    for (const QString &name : UpdateManifest::packageNames()) {
        const QByteArray local = "installed " + name.toUtf8();
        QVERIFY(writeFile(updateDir() + name, local));
        // The order of choice is listed, then served, then local. For restovo.bak in neither map
        // the digest is that of "installed restovo.bak", equal to the file just written, so
        // nothing is marked for it.
        const QByteArray digestOf = listed.value(name, served.value(name, local));
        manifest += name.toUtf8() + '=' + md5(digestOf).toUtf8() + "\r\n";
        // A package that is listed but not served gets no resource, which is how the tests make a
        // download fail.
        if (served.contains(name)) {
            Resource r;
            r.body = served.value(name);
            // At this rate a 40 KiB package takes about 0.16 seconds, long enough for a timer of a
            // few milliseconds to catch the captions between.
            r.bytesPerSecond = 256 * 1024; // slow enough to see each step
            m_server->setResource(QStringLiteral("/rvdesktop/") + name, r);
        }
    }
    Resource m;
    m.body = manifest;
    m_server->setResource(QStringLiteral("/rvdesktop/restovo.txt"), m);
}

void TestUpdateScreen::progressText_data()
{
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not begun") << qint64(0) << "Progresso: 0%";
    // The captions between the two ends carry a trailing blank, while 0% and 100% do not. The
    // download test uses that blank to recognise a caption from the middle of a transfer.
    QTest::newRow("running") << qint64(37) << "Progresso: 37% ";
    QTest::newRow("almost") << qint64(99) << "Progresso: 99% ";
    QTest::newRow("done") << qint64(100) << "Progresso: 100%";
}

void TestUpdateScreen::progressText()
{
    QFETCH(qint64, progress);
    QFETCH(QString, expected);
    QCOMPARE(UpdateScreenTexts::progressoItem(progress), expected);
    // The first caption has no colon, the later ones do. That keeps "Etapa 0/2" and "Etapa: 0/2"
    // apart when the captions are recorded.
    QCOMPARE(UpdateScreenTexts::etapaInicial(2), QStringLiteral("Etapa 0/2"));
    QCOMPARE(UpdateScreenTexts::etapa(1, 2), QStringLiteral("Etapa: 1/2"));
    QCOMPARE(UpdateScreenTexts::tamanho(QStringLiteral("12Kb")), QStringLiteral("Tamanho: 12Kb"));
}

void TestUpdateScreen::packageAddress_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "https://u.example/rvdesktop/restovo.bak"
                           << "https://u.example/rvdesktop/restovo.bak";
    // The path is lowered as well as the host, so packages must be published under lower-case
    // names.
    QTest::newRow("lower case in full") << "https://U.example/RvDesktop/RESTOVO.BAK"
                                        << "https://u.example/rvdesktop/restovo.bak";
    // Back slashes become slashes and each blank becomes %20: "\rv desktop\a b.bak" turns into
    // "/rv%20desktop/a%20b.bak".
    QTest::newRow("blanks and back slashes") << "https://u.example\\rv desktop\\a b.bak"
                                             << "https://u.example/rv%20desktop/a%20b.bak";
}

void TestUpdateScreen::packageAddress()
{
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QCOMPARE(UpdateScreenTexts::packageAddress(entry), expected);
}

void TestUpdateScreen::equalDigestsShowNoUpdateScreen()
{
    prepare({}, {});
    CreateScreens();
    // Set up before show(), because a dialog opened during the start would otherwise have nobody
    // to answer it.
    ModalAnswerer modal;
    // The check is over when show() returns, so the results are compared at once without waiting.
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QVERIFY(!FormUpdateSystem->isVisible());
    QCOMPARE(modal.screens, QStringList());
    QCOMPARE(m_server->hits("/rvdesktop/restovo.txt").size(), 1);
    QCOMPARE(m_platform->shell->started.size(), 0);
}

void TestUpdateScreen::twoPackagesFetchedAndHandedOver()
{
    // Different fill bytes, so that two files saved under each other's names would be noticed.
    const QByteArray program(40 * 1024, 'p');
    const QByteArray support(40 * 1024, 's');
    prepare({{QStringLiteral("restovo.bak"), program}, {QStringLiteral("suportfiles.bak"), support}}, {});
    CreateScreens();
    ModalAnswerer modal;
    formPrincipal->show();
    // the main window's captions, before the screen starts
    QVERIFY(FormUpdateSystem->isVisible());
    QVERIFY(!formEscolhaTipoSistema->isVisible());
    QCOMPARE(FormUpdateSystem->Etapa->text(), QStringLiteral("Etapa 0/2"));
    QCOMPARE(FormUpdateSystem->progressoGeral->text(), QStringLiteral("Baixando Atualizações..."));
    QCOMPARE(FormUpdateSystem->Tamanho->text(), QStringLiteral("Tamanho: 0kb"));
    QCOMPARE(FormUpdateSystem->ProgressoItem->text(), QStringLiteral("Progresso: 0%"));

    // Starts with the caption already on screen, since the timer first fires later.
    QStringList etapas{FormUpdateSystem->Etapa->text()};
    QStringList itens;
    QTimer watch;
    // Looks at the captions every 2 ms and notes each change, so the lists hold the sequence
    // without repeats.
    connect(&watch, &QTimer::timeout, [&] {
        if (etapas.last() != FormUpdateSystem->Etapa->text())
            etapas << FormUpdateSystem->Etapa->text();
        if (itens.isEmpty() || itens.last() != FormUpdateSystem->ProgressoItem->text())
            itens << FormUpdateSystem->ProgressoItem->text();
    });
    watch.start(2);
    QTRY_VERIFY_WITH_TIMEOUT(AppLifetime::terminateRequested(), 20000);
    // The number counts finished packages: 0/2 during the first, 1/2 during the second. No 2/2 is
    // shown at the end.
    QCOMPARE(etapas, (QStringList{"Etapa 0/2", "Etapa: 0/2", "Etapa: 1/2"}));
    QVERIFY(
        std::any_of(itens.cbegin(), itens.cend(), [](const QString &t) { return t.endsWith(QLatin1String("% ")); }));
    QCOMPARE(FormUpdateSystem->ProgressoItem->text(), QStringLiteral("Progresso: 100%"));
    // Both packages have 40 * 1024 = 40960 bytes, so the caption is 41Kb whichever came last.
    QCOMPARE(FormUpdateSystem->Tamanho->text(), QStringLiteral("Tamanho: 41Kb"));

    QCOMPARE(readFile(updateDir() + QStringLiteral("restovo.bak")), program);
    QCOMPARE(readFile(updateDir() + QStringLiteral("suportfiles.bak")), support);
    QCOMPARE(downloads("/rvdesktop/restovo.bak"), 1);
    QCOMPARE(downloads("/rvdesktop/suportfiles.bak"), 1);
    // A package with an equal digest is not requested at all, by any user agent.
    QCOMPARE(m_server->hits("/rvdesktop/restovodb.bak").size(), 0);
    const QString exe = m_platform->environment->executablePath();
    QCOMPARE(m_platform->shell->started.size(), 1);
    QCOMPARE(m_platform->shell->started.at(0).program, UpdateHandOver::updaterPath(exe));
    // The updater is given this process's id, the working folder and the program's path, what it
    // needs to wait for the end and start the program again.
    QCOMPARE(m_platform->shell->started.at(0).arguments,
        UpdateHandOver::updaterArguments(QCoreApplication::applicationPid(), rvUtils->Instalacao.ExecPath, exe));
    QCOMPARE(modal.screens, QStringList());
    QVERIFY(!formEscolhaTipoSistema->isVisible()); // the run ends on the update screen
}

// In each row the manifest announces the same catalogue; the rows differ in what stands in the way
// of handing it over.
void TestUpdateScreen::nothingVerifiedContinuesTheStart_data()
{
    QTest::addColumn<bool>("served"); // the package is on the server
    QTest::addColumn<bool>("tampered"); // its content differs from the manifest's digest
    QTest::addColumn<bool>("updaterStarts");
    QTest::newRow("changed on the way") << true << true << true;
    QTest::newRow("not on the server") << false << false << true;
    // The download verifies here, and only starting the updater fails.
    QTest::newRow("updater cannot start") << true << false << false;
}

void TestUpdateScreen::nothingVerifiedContinuesTheStart()
{
    QFETCH(bool, served);
    QFETCH(bool, tampered);
    QFETCH(bool, updaterStarts);
    const QByteArray catalogue(8 * 1024, 'c');
    const QString name = QStringLiteral("restovodb.bak");
    // The second map keeps the announced digest that of the real catalogue, even when other bytes
    // or none are served.
    if (served)
        prepare({{name, tampered ? QByteArray("someone else's catalogue") : catalogue}}, {{name, catalogue}});
    else
        prepare({}, {{name, catalogue}});
    // With false the platform reports that the updater could not be started.
    m_platform->shell->startResult = updaterStarts;
    CreateScreens();
    ModalAnswerer modal;
    // Arranged before the start, so the error message that appears later is answered and the start
    // can go on.
    modal.click(QStringLiteral("BtnOk"));
    formPrincipal->show();
    QVERIFY(FormUpdateSystem->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(formEscolhaTipoSistema->isVisible(), 20000);
    QVERIFY(!FormUpdateSystem->isVisible());
    QCOMPARE(modal.messages, QStringList{TFormUpdateSystem::ErroDownloadText()});
    QVERIFY(!AppLifetime::terminateRequested());
    // a package that does not match is never left for the updater
    if (tampered || !served)
        QVERIFY(!QFile::exists(updateDir() + name));
    // The attempt is recorded even when starting fails, so the last row counts 1. The other two
    // have nothing verified and must not try.
    QCOMPARE(m_platform->shell->started.size(), (served && !tampered) ? 1 : 0);
}

void TestUpdateScreen::tamperedPackageIsNotHandedOver()
{
    // one package arrives as announced, the other was changed on the way
    const QByteArray program(4 * 1024, 'p');
    const QByteArray logs(4 * 1024, 'l');
    // restovo.bak is missing from the second map, so its digest is that of the served bytes.
    // restovologs.bak is announced with other bytes than "changed" and fails.
    prepare({{QStringLiteral("restovo.bak"), program}, {QStringLiteral("restovologs.bak"), "changed"}},
        {{QStringLiteral("restovologs.bak"), logs}});
    CreateScreens();
    ModalAnswerer modal;
    formPrincipal->show();
    QTRY_VERIFY_WITH_TIMEOUT(AppLifetime::terminateRequested(), 20000);
    QCOMPARE(readFile(updateDir() + QStringLiteral("restovo.bak")), program);
    QVERIFY(!QFile::exists(updateDir() + QStringLiteral("restovologs.bak")));
    // One verified package is enough for the hand-over, and the dropped one brings up no error
    // message.
    QCOMPARE(m_platform->shell->started.size(), 1);
    QCOMPARE(modal.screens, QStringList());
}

void TestUpdateScreen::packagedProgramAnnouncesTheUpdateOnce()
{
    // Installed by the package manager: the manifest is still read, the
    // update is announced naming the package manager, nothing is fetched,
    // the updater never starts and the start goes on to the menu. The next
    // start, with the same manifest, says nothing.
    const QByteArray program(4 * 1024, 'p');
    prepare({{QStringLiteral("restovo.bak"), program}}, {});
    // Set before the screens are created; this path is what makes the program count as installed
    // by the package manager.
    m_platform->environment->executable = QStringLiteral("/usr/bin/restovo");
    // Platform and server stay the same for both rounds and only the screens are made anew, as in
    // two starts on one computer.
    for (int start = 0; start < 2; ++start) {
        if (start > 0)
            DestroyScreens();
        CreateScreens();
        ModalAnswerer modal;
        // Only the first start may open a dialog. In the second an unexpected one would show up in
        // modal.messages.
        if (start == 0)
            modal.click(QStringLiteral("BtnOk"));
        formPrincipal->show();
        QVERIFY(formEscolhaTipoSistema->isVisible());
        QVERIFY(!FormUpdateSystem->isVisible());
        QCOMPARE(modal.messages,
            start == 0 ? QStringList{QStringLiteral("Uma nova versão do Restovo está disponível. Atualize pelo "
                                                    "gerenciador de pacotes do sistema (apt).")}
                       : QStringList());
        // The server's hits add up over both rounds: 1 after the first start, 2 after the second.
        // The silence is therefore not due to a manifest left unread.
        QCOMPARE(m_server->hits("/rvdesktop/restovo.txt").size(), start + 1);
    }
    QCOMPARE(downloads("/rvdesktop/restovo.bak"), 0);
    // The local copy still differs from the announced digest, so the update was just as open at
    // the second start as at the first.
    QCOMPARE(readFile(updateDir() + QStringLiteral("restovo.bak")), QByteArray("installed restovo.bak"));
    QCOMPARE(m_platform->shell->started.size(), 0);
    QVERIFY(!AppLifetime::terminateRequested());
}

QTEST_MAIN(TestUpdateScreen)
#include "tst_updatescreen.moc"
