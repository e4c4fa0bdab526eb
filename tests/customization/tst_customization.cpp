#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "catalogue/Tdm.h"
#include "customization/CustomKickOff.h"
#include "customization/TcustomPdfDebug.h"
#include "customization/TcustomSucess.h"
#include "customization/TescolhadispositivoCustomizacao.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/linux/LinuxShell.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestPlatform.h"
#include "support/ZipWriter.h"
#include "transfers/TDownloadMultiThread.h"
#include "widgets/PictureButton.h"
#include <QDir>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTest>

// A customization from the menu to its end, through the real wiring: the
// model choice, the package download and unpack from a loopback server, the
// USB-debugging screen with the adb observer against the lab's Android
// device, the transfer and the end of the service.
class TestCustomization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void invalidModelStays();
    void unreachableLinkEndsTheService();
    void unauthorizedThenAuthorizedRunsToTheEnd();
    void leavingTheDebuggingScreenEndsTheObserver();

private:
    bool lab(const QStringList &args) const;
    QList<QStringList> adbArgs() const;
    void answerScreens();
    void chooseModel(const QString &modelo);

    // These are created by init in dependency order and released by cleanup explicitly, since the
    // screens must be gone before the server, the folder and the platform they use.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<CatalogueFixture> m_fixture;
    QString m_lab;
    // Filled by the modal handler in the order in which dialogs appear, so a test can compare the
    // whole sequence. init empties these lists for each test.
    QStringList m_screens;
    QStringList m_messages;
    QStringList m_titles;
};

void TestCustomization::initTestCase()
{
    Http::globalInit();
}

// Environment, lab and registry have to be ready before CreateScreens, and the shell and clock are
// replaced after it. If a check in here fails, Qt Test does not run the test itself.
void TestCustomization::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_lab = m_dir->filePath(QStringLiteral("lab"));
    // Own folders and an own port, where adb would otherwise use 5037, keep the run apart from the
    // user's home and from an adb server already running on the machine.
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("ANDROID_ADB_SERVER_PORT", "15139");
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    QVERIFY(lab({QStringLiteral("init")}));
    // Tests begin with a connected device that has not yet accepted this computer. The debugging
    // screen shows its USB warning in this state.
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("unauthorized")}));
    // the lab's adb is an installed helper, as run.sh installs it
    const QString helpers = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(helpers));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers}));
    qputenv("RESTOVO_HELPER_DIRS", helpers.toUtf8());
    m_server = std::make_unique<LoopbackHttpServer>();
    m_fixture = std::make_unique<CatalogueFixture>(m_platform->workingFolder() + QStringLiteral("restovo.mdb"));
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    CreateScreens();
    // the real shell and a fast clock once the start-up work is done
    Platform::setShell(std::make_unique<LinuxShell>());
    Platform::setClock(std::make_unique<ScaledClock>(50));
    m_screens.clear();
    m_messages.clear();
    m_titles.clear();
}

// The handler goes first because it holds a pointer to this object and would still be called for
// dialogs opened while the screens close. The helper folder variable is unset since its folder is
// deleted with m_dir.
void TestCustomization::cleanup()
{
    ModalDriver::setHandler({});
    DestroyScreens();
    qunsetenv("RESTOVO_HELPER_DIRS");
    m_fixture.reset();
    m_server.reset();
    m_dir.reset();
    m_platform.reset();
}

// True needs a finish within 30 seconds, a normal exit and code 0; a program that cannot be
// started gives false as well. The call blocks, so the new lab state is in place when it returns.
bool TestCustomization::lab(const QStringList &args) const
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/lab/restovo-lab"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Reads the lab's log, one JSON object per line, and returns the arguments of each adb start in
// order. Other tools and other events are skipped, as is the empty piece after the last line
// break, which parses to an empty object. No log yet means no runs, an empty list.
QList<QStringList> TestCustomization::adbArgs() const
{
    QList<QStringList> runs;
    QFile f(m_lab + QStringLiteral("/tools.log"));
    if (!f.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("tool")).toString() != QLatin1String("adb")
            || o.value(QStringLiteral("event")).toString() != QLatin1String("iniciado"))
            continue;
        QStringList args;
        for (const QJsonValue &v : o.value(QStringLiteral("args")).toArray())
            args << v.toString();
        runs << args;
    }
    return runs;
}

void TestCustomization::answerScreens()
{
    ModalDriver::setHandler([this](QDialog *d) {
        m_screens << d->objectName();
        // A button that is not found rejects the dialog, so a renamed button shows up as a failed
        // comparison later instead of a test waiting forever in a modal loop.
        auto click = [d](const char *name) {
            if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                d->reject();
        };
        if (d->objectName() == QLatin1String("formMsg")) {
            // The text has to be read before the click, which closes the message.
            if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
                m_messages << label->text();
            click("BtnOk");
        } else if (d->objectName() == QLatin1String("ShowProtocol")) {
            click("Image1");
        } else if (d->objectName() == QLatin1String("formSolvedProblem")) {
            click("Image3");
        } else if (d->objectName() == QLatin1String("DownloadMultiThread")) {
            m_titles << DownloadMultiThread->Label1->text();
        }
        // the download, digest and unpack screens work on their own
    });
}

// Typing goes into the editable combo box, so a name outside the list can be tried. The last click
// runs the modal screens to their end before it returns, which is why callers compare messages and
// titles directly afterwards.
void TestCustomization::chooseModel(const QString &modelo)
{
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QTest::mouseClick(formEscolhaTipoSistema->bCustomization, Qt::LeftButton);
    QVERIFY(escolhadispositivoCustomizacao->isVisible());
    QCOMPARE(rvUtils->Servico.ItemProductType, QStringLiteral("6"));
    escolhadispositivoCustomizacao->Mastermodel->setEditText(modelo);
    QTest::mouseClick(escolhadispositivoCustomizacao->BtProsseguir, Qt::LeftButton);
}

void TestCustomization::invalidModelStays()
{
    m_fixture->addCustomization(QStringLiteral("P5001"), QStringLiteral("Zap 5"), m_server->url("/c.zip"), "cc");
    m_fixture->addCustomization(QStringLiteral("TB1000"), QStringLiteral("Tab 10"), m_server->url("/t.zip"), "tt");
    answerScreens();
    chooseModel(QStringLiteral("ZAP 9"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Produto inválido")});
    QVERIFY(escolhadispositivoCustomizacao->isVisible());
    QStringList models;
    for (int i = 0; i < escolhadispositivoCustomizacao->Mastermodel->count(); ++i)
        models << escolhadispositivoCustomizacao->Mastermodel->itemText(i);
    // Models are shown in capitals and sorted, although Zap 5 was added first and both were stored
    // in mixed case.
    QCOMPARE(models, (QStringList{"TAB 10", "ZAP 5"}));
    QVERIFY(!AppLifetime::terminateRequested());
    // back to the menu, and a second visit lists every model again
    QTest::mouseClick(escolhadispositivoCustomizacao->Image1, Qt::LeftButton);
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QTest::mouseClick(formEscolhaTipoSistema->bCustomization, Qt::LeftButton);
    // Two again, not four: the list is rebuilt on each visit instead of being added to, and the
    // failed ZAP 9 does not remain as a filter.
    QCOMPARE(escolhadispositivoCustomizacao->Mastermodel->count(), 2);
}

// The server has no resource at this path, so the link fails before any package arrives. The
// service then ends in a fixed order, message first and protocol second, with operation 16 and
// error 010, and adb is never started.
void TestCustomization::unreachableLinkEndsTheService()
{
    m_fixture->addCustomization(QStringLiteral("P5001"), QStringLiteral("Zap 5"), m_server->url("/gone.zip"), "cc");
    answerScreens();
    chooseModel(QStringLiteral("ZAP 5"));
    QCOMPARE(m_messages, QStringList{CustomKickOff::LinkInvalidoMsg});
    QCOMPARE(m_screens, (QStringList{"formMsg", "ShowProtocol"}));
    QCOMPARE(TProtocol::Status(), QStringLiteral("00"));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("16"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("010"));
    // the status field keeps its first characters
    QVERIFY(!Log->record().status.isEmpty());
    QVERIFY(CustomKickOff::LinkInvalido.startsWith(Log->record().status));
    QVERIFY(Log->record().log.contains(CustomKickOff::LinkInvalido));
    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(adbArgs().isEmpty());
}

void TestCustomization::unauthorizedThenAuthorizedRunsToTheEnd()
{
    ZipWriter zip;
    // Each picture holds its own name as content. The entries are deliberately spread over folders
    // and both picture types, and the app's file name has a blank, to show the order of transfer
    // and that the path stays one argument.
    for (const char *name : {"wallpapers/a.png", "wallpapers/b.png", "c.png", "fotos/d.jpg", "e.jpg"})
        zip.addFile(QLatin1String(name), name);
    zip.addFile(QStringLiteral("apps/meu app.apk"), "apk");
    LoopbackHttpServer::Resource r;
    r.body = zip.bytes();
    m_server->setResource(QStringLiteral("/custom/zap5.zip"), r);
    // toHex gives lower-case digits and the catalogue row gets them in capitals, so the digest
    // check has to accept this form.
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toHex()).toUpper();
    m_fixture->addCustomization(
        QStringLiteral("P5001"), QStringLiteral("Zap 5"), m_server->url(QStringLiteral("/custom/zap5.zip")), md5);
    answerScreens();
    chooseModel(QStringLiteral("ZAP 5"));
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_titles, QStringList{QStringLiteral("Baixando arquivo de customização")});
    QCOMPARE(rvUtils->Servico.Produto.ItemBurnmode, 99);
    QCOMPARE(rvUtils->Servico.Produto.ItemChipset, QStringLiteral("customizarion"));
    QVERIFY(rvUtils->Servico.IsCustomization);
    QCOMPARE(TProtocol::Modelo(), TProtocol::ModelFromProductCode(QStringLiteral("P5001")));
    // Typed as ZAP 5 but logged as Zap 5: the choice is matched to the catalogue row, and the
    // row's spelling is what goes into the log.
    QVERIFY(Log->record().log.contains(QStringLiteral("Modelo Escolhido pelo usuário: Zap 5")));

    // the device has not accepted this computer yet
    QVERIFY(customPdfDebug->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(customPdfDebug->aviso_usb->isVisible(), 20000);
    QVERIFY(customPdfDebug->Label2->isVisible());
    QCOMPARE(
        customPdfDebug->Label2->text(), QStringLiteral("Atenção, verifique a tela do dispositivo e siga a instrução"));
    QVERIFY(customPdfDebug->Image2->isHidden());
    // accepted on the device (as from the lab panel)
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("device")}));
    QTRY_VERIFY_WITH_TIMEOUT(customSucess->isVisible(), 60000);

    QStringList commands;
    // Removing the unpack folder leaves paths relative to the package, which makes the list
    // independent of the temporary folder.
    for (const QStringList &a : adbArgs())
        commands << a.join(QLatin1Char(' ')).replace(rvUtils->Servico.ItemIsoPlace, QString());
    // How many device queries run before the device is accepted depends on timing, so the leading
    // ones are dropped. Any that came between the transfers would stay and fail the comparison.
    // value(0) is an empty string on an empty list, which ends the loop.
    while (commands.value(0) == QLatin1String("devices"))
        commands.removeFirst();
    // PNG files go before JPG files, and within each type the package's top folder before its
    // subfolders: c.png, then wallpapers, then e.jpg, then fotos. Apps follow the pictures, and
    // the restart comes last, when nothing is left to copy.
    QCOMPARE(commands,
        (QStringList{"push c.png /sdcard/Pictures", "push wallpapers/a.png /sdcard/Pictures",
            "push wallpapers/b.png /sdcard/Pictures", "push e.jpg /sdcard/Pictures",
            "push fotos/d.jpg /sdcard/Pictures", "install -f apps/meu app.apk", "reboot"}));
    QVERIFY(QFile::exists(m_lab + QStringLiteral("/android/apps/meu app.apk")));

    // the close button ends the service, with the problem-solved question
    QTest::mouseClick(customSucess->Image1, Qt::LeftButton);
    QVERIFY(AppLifetime::terminateRequested());
    QCOMPARE(m_screens.mid(m_screens.size() - 2), (QStringList{"formSolvedProblem", "ShowProtocol"}));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("16"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
}

// Opens the debugging screen directly, since the observer depends on the screen being shown and
// not on a chosen model.
void TestCustomization::leavingTheDebuggingScreenEndsTheObserver()
{
    formPrincipal->show();
    formPrincipal->Fs.ExibirForm(formEscolhaTipoSistema, customPdfDebug);
    QTRY_VERIFY_WITH_TIMEOUT(customPdfDebug->aviso_usb->isVisible(), 20000);
    rvUtils->VoltarAcao(customPdfDebug);
    QVERIFY(formEscolhaTipoSistema->isVisible());
    // a pass already under way may still finish; after it nothing runs
    QTest::qWait(300);
    // The first wait lets a running pass finish before the count is taken. The second would show
    // further runs if the observer were still at work.
    const qsizetype runs = adbArgs().size();
    QTest::qWait(300); // many passes of program time
    QCOMPARE(adbArgs().size(), runs);
    // showing it again starts a fresh observer, with the screen reset
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("absent")}));
    formPrincipal->Fs.ExibirForm(formEscolhaTipoSistema, customPdfDebug);
    QVERIFY(customPdfDebug->aviso_usb->isHidden());
    QVERIFY(customPdfDebug->Label2->isHidden());
    QVERIFY(customPdfDebug->Image2->isVisible());
    // Asks for at least two new runs: with 4 before, 6 are needed. A single one would not show
    // that the observer keeps repeating.
    QTRY_VERIFY_WITH_TIMEOUT(adbArgs().size() > runs + 1, 20000);
}

QTEST_MAIN(TestCustomization)
#include "tst_customization.moc"
