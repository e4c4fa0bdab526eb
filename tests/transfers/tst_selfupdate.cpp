/*
 * Tests the self-update path from the server's manifest to the start of the updater. The check
 * fetches the manifest, compares its MD5 digests with the packages in the update folder, marks
 * those that differ and saves the result as restovo.dat. The marks then drive what is downloaded,
 * verified and handed over. Tests that need a server run a real local one over a temporary folder,
 * while the others call the parsing, comparing and routing functions directly. Each test gets a
 * new platform, server folder and set of screens, because the check keeps its state in the shared
 * rvUtils object and in files under the working folder.
 */
#include "app/Instances.h"
#include "transfers/UpdateAvailability.h"
#include "app/ScreenFactory.h"
#include "platform/Environment.h"
#include "platform/Http.h"
#include "app/StartUpSequence.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "transfers/UpdateCheck.h"
#include "transfers/UpdateHandOver.h"
#include "transfers/UpdateManifest.h"
#include "transfers/UpdateRoute.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include "support/TestFiles.h"

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// Upper-case hex, the form packageDigest() returns: packagesComparedInFixedOrder() compares the
// two as strings, where case counts.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}

// Serves a folder over HTTP on 127.0.0.1 (a free port) for as long as it lives.
class FolderServer {
public:
    // Starts Python's http.server on port 0, so the system picks a free port, then waits until the
    // server's start line tells which one. If that line does not come in time, port() stays 0.
    explicit FolderServer(const QString &folder)
    {
        // Both output streams arrive in one, so the start line is found whichever of them Python
        // writes it to.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The -u switch turns off Python's buffering. With output going to a pipe, the start line
        // could otherwise sit in the buffer while the loop below waits for it.
        m_process.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
        QByteArray out;
        const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
        for (int i = 0; i < 100 && m_port == 0; ++i) { // at most 10 s
            m_process.waitForReadyRead(100);
            out += m_process.readAll();
            const auto m = portLine.match(QString::fromLatin1(out));
            if (m.hasMatch())
                m_port = m.captured(1).toInt();
        }
    }
    ~FolderServer()
    {
        // The server runs until it is stopped from outside. Waiting after the kill lets the
        // process end before its QProcess is destroyed, and from then on the port refuses
        // connections, which checkRunsOncePerRun() counts on.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    int port() const { return m_port; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }

private:
    QProcess m_process;
    // 0 means that the port is not known yet, and it is also the condition that keeps the
    // constructor's loop going.
    int m_port = 0;
};
} // namespace

// Qt Test calls the private slots by name: initTestCase() once at the start, init() and cleanup()
// around each test and each of its data rows. A slot ending in _data fills the table for the test
// of the same name. A new test must therefore be declared among these slots to run at all.
class TestSelfUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();

    void manifestReading_data();
    void manifestReading();
    void manifestMarksWrittenAndReadBack();
    void changed_data();
    void changed();
    void packagesComparedInFixedOrder();
    void unreadableLocalCopyCountsAsChanged();

    void equalDigestsMeanNoUpdate();
    void changedAndMissingPackagesAreMarked();
    void lowerCaseDigestIsFetchedOnlyOnce();
    void checkRunsOncePerRun();
    void unreachableServerContinues_data();
    void unreachableServerContinues();

    void downloadedPackagesVerifiedBeforeHandOver();
    void handOverAddressesAndCommand();
    void updateRoute_data();
    void updateRoute();
    void packagedAnnouncement_data();
    void packagedAnnouncement();

private:
    // The trailing slash lets the tests append a package name directly, and verifyDownloaded() and
    // digestsIn() are given the folder in this form too.
    QString updateDir() const { return m_platform->workingFolder() + QStringLiteral("update/"); }
    // Local copies of the four packages, and the manifest listing their digests.
    QByteArray manifestFor(const QMap<QString, QString> &digests) const;
    // Renewed by init() for each test, so files in the working folder and the update folder do not
    // carry over to the next one.
    std::unique_ptr<TestPlatform> m_platform;
    // The folder that FolderServer publishes. A test writes its manifest below it, under
    // rvdesktop/.
    std::unique_ptr<QTemporaryDir> m_serverDir;
    QString serverRoot() const { return m_serverDir->path(); }
};

// The platform has to stand before CreateScreens() runs, so that the screens are created against
// the test folders. The profile folder is pointed into the temporary folder, which keeps the tests
// out of the real home folder.
void TestSelfUpdate::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_platform->environment->folders.insert(Csidl::Profile, m_platform->dir.path() + QStringLiteral("/home"));
    m_serverDir = std::make_unique<QTemporaryDir>();
    CreateScreens();
}

// Undoes init() in reverse: the screens go while the platform they were created on still exists.
// The server folder stays until the next init() replaces it.
void TestSelfUpdate::cleanup()
{
    DestroyScreens();
    m_platform.reset();
}

// Builds a manifest with an [Updates] section and no marks. QMap iterates in key order, so the
// lines are sorted by name whatever the order of insertion. The CRLF line ends matter:
// equalDigestsMeanNoUpdate() compares the saved file with these bytes exactly.
QByteArray TestSelfUpdate::manifestFor(const QMap<QString, QString> &digests) const
{
    QByteArray out = "[Updates]\r\n";
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        out += it.key().toUtf8() + '=' + it.value().toUtf8() + "\r\n";
    return out;
}

void TestSelfUpdate::manifestReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The second entry has blanks around the equals sign and at its end, for the row that expects
    // plain "FEDC".
    const QByteArray plain = "[Updates]\r\nrestovo.bak=0123456789ABCDEF0123456789ABCDEF\r\nrestovodb.bak = FEDC \r\n";
    QTest::newRow("plain") << plain << "Updates"
                           << "restovo.bak"
                           << "0123456789ABCDEF0123456789ABCDEF";
    QTest::newRow("blanks trimmed") << plain << "Updates"
                                    << "restovodb.bak"
                                    << "FEDC";
    QTest::newRow("names in another case") << plain << "UPDATES"
                                           << "RESTOVO.BAK"
                                           << "0123456789ABCDEF0123456789ABCDEF";
    // An absent key or section reads as an empty string, not as an error. The comparison relies on
    // this: an empty server digest means that the package is not listed.
    QTest::newRow("missing key") << plain << "Updates"
                                 << "suportfiles.bak"
                                 << "";
    QTest::newRow("missing section") << plain << "HaveUpdate"
                                     << "restovo.bak"
                                     << "";
    // The byte-order mark must be skipped before the section name is matched, or "[updates]" would
    // not be recognised as the first line's section.
    QTest::newRow("byte-order mark, LF only") << QByteArray("\xEF\xBB\xBF[updates]\nrestovo.bak=AB\n") << "Updates"
                                              << "restovo.bak"
                                              << "AB";
    // Four kinds of line must not count: a remark, a key before the first section, a key behind a
    // semicolon and a line without an equals sign. That leaves CD as the value, not XX.
    QTest::newRow("remarks and junk ignored")
        << QByteArray("; made by the server\nstray=1\n[Updates]\n;restovo.bak=XX\nno equals sign\nrestovo.bak=CD\n")
        << "Updates"
        << "restovo.bak"
        << "CD";
    QTest::newRow("first of repeated keys") << QByteArray("[Updates]\nrestovo.bak=11\nrestovo.bak=22\n") << "Updates"
                                            << "restovo.bak"
                                            << "11";
    QTest::newRow("quotes stripped") << QByteArray("[Updates]\nrestovo.bak=\"AB\"\n") << "Updates"
                                     << "restovo.bak"
                                     << "AB";
    // The same key exists, but under [Other]. The lookup must not fall through to it when
    // [Updates] is empty.
    QTest::newRow("key of another section") << QByteArray("[Other]\nrestovo.bak=AB\n[Updates]\n") << "Updates"
                                            << "restovo.bak"
                                            << "";
}

void TestSelfUpdate::manifestReading()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(UpdateManifest::parse(text).value(section, key), expected);
}

void TestSelfUpdate::manifestMarksWrittenAndReadBack()
{
    // The marks section and one key are written in another case on purpose, to see that lookups
    // ignore case and that saving keeps the spelling already there.
    UpdateManifest m =
        UpdateManifest::parse("[Updates]\r\nrestovo.bak=AA\r\n[haveupdate]\r\nRESTOVODB.BAK=0\r\nrestovo.bak=yes\r\n");
    QVERIFY(!m.haveUpdate(QStringLiteral("restovodb.bak")));
    QVERIFY(!m.haveUpdate(QStringLiteral("restovo.bak"))); // not a number
    // This changes an existing line from 0 to 1 in place, while the next call adds a line at the
    // end of the section.
    m.setHaveUpdate(QStringLiteral("restovodb.bak"), true);
    m.setHaveUpdate(QStringLiteral("suportfiles.bak"), true);
    const QString path = m_platform->workingFolder() + QStringLiteral("restovo.dat");
    QVERIFY(m.save(path));
    // The file is compared byte for byte: CRLF line ends, one blank line between the sections, and
    // "yes" kept as it was although it does not count as a mark.
    QCOMPARE(readFile(path),
        QByteArray("[Updates]\r\nrestovo.bak=AA\r\n\r\n[haveupdate]\r\nRESTOVODB.BAK=1\r\nrestovo.bak=yes\r\n"
                   "suportfiles.bak=1\r\n"));
    const auto back = UpdateManifest::load(path);
    QVERIFY(back);
    // The names come back in lower case even though the file says RESTOVODB.BAK, so callers can
    // use them as file names.
    QCOMPARE(back->markedPackages(), (QStringList{"restovodb.bak", "suportfiles.bak"}));
    QCOMPARE(back->digest(QStringLiteral("restovo.bak")), QStringLiteral("AA"));
    QVERIFY(!UpdateManifest::load(path + QStringLiteral(".missing")));
}

void TestSelfUpdate::changed_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("expected");
    const QString d = QStringLiteral("0CC175B9C0F1B6A831C399E269772661");
    QTest::newRow("equal") << true << d << d << false;
    QTest::newRow("different") << true << d << "92EB5FFEE6AE2FEC3AD71C777531578F" << true;
    QTest::newRow("server in lower case") << true << d << d.toLower() << false;
    QTest::newRow("server in mixed case, other digest") << true << d << "92eb5FFEE6AE2FEC3AD71C777531578F" << true;
    // An empty digest stands for a file that does not exist, on either side. One side empty is a
    // difference, both empty is not.
    QTest::newRow("no local copy, listed") << true << "" << d << true;
    QTest::newRow("local copy, not listed") << true << d << "" << true;
    QTest::newRow("neither") << true << ""
                             << "" << false;
    // Here "local" is not used: the flag makes the test pass an empty optional, which counts as
    // changed whatever the server lists.
    QTest::newRow("local copy unreadable") << false << "" << d << true;
}

void TestSelfUpdate::changed()
{
    QFETCH(bool, readable);
    QFETCH(QString, local);
    QFETCH(QString, server);
    QFETCH(bool, expected);
    // Keeps two cases apart: an optional holding "" means there is no local copy, an optional
    // without a value means the copy could not be read.
    const std::optional<QString> digest = readable ? std::optional<QString>(local) : std::nullopt;
    QCOMPARE(UpdateCheck::isChanged(digest, server), expected);
}

void TestSelfUpdate::packagesComparedInFixedOrder()
{
    // every local copy differs from an empty manifest: the order is the fixed one
    for (const QString &name : UpdateManifest::packageNames())
        QVERIFY(writeFile(updateDir() + name, name.toUtf8()));
    // The empty manifest gives "" for each name, and each local digest is non-empty, so the whole
    // list comes back in the order of packageNames().
    QCOMPARE(UpdateCheck::packagesToFetch(UpdateManifest::parse(""), UpdateCheck::digestsIn(updateDir())),
        UpdateManifest::packageNames());
    QCOMPARE(UpdateCheck::packageDigest(updateDir() + QStringLiteral("restovo.bak")),
        std::optional<QString>(md5("restovo.bak")));
    // A missing file yields an empty digest, not an empty optional. If the two were mixed up, a
    // package that is neither here nor listed would be fetched.
    QCOMPARE(UpdateCheck::packageDigest(updateDir() + QStringLiteral("none.bak")), std::optional<QString>(QString()));
}

void TestSelfUpdate::unreadableLocalCopyCountsAsChanged()
{
    // A folder where the package should be: it exists and cannot be read as a file.
    QVERIFY(QDir().mkpath(updateDir() + QStringLiteral("restovodb.bak")));
    QCOMPARE(UpdateCheck::packageDigest(updateDir() + QStringLiteral("restovodb.bak")), std::nullopt);
    const UpdateManifest m = UpdateManifest::parse("[Updates]\nrestovodb.bak=" + md5("x").toUtf8() + "\n");
    // The other packages are neither in the folder nor in the manifest, so they count as equal and
    // just the unreadable one is left.
    QCOMPARE(UpdateCheck::packagesToFetch(m, UpdateCheck::digestsIn(updateDir())), QStringList{"restovodb.bak"});
}

void TestSelfUpdate::equalDigestsMeanNoUpdate()
{
    QMap<QString, QString> digests;
    for (const QString &name : UpdateManifest::packageNames()) {
        QVERIFY(writeFile(updateDir() + name, "package " + name.toUtf8()));
        digests.insert(name, md5("package " + name.toUtf8()));
    }
    const QByteArray manifest = manifestFor(digests);
    // Nothing in the test creates rvdesktop in the new temporary folder, so this relies on
    // writeFile() making it.
    QVERIFY(writeFile(serverRoot() + QStringLiteral("/rvdesktop/restovo.txt"), manifest));
    FolderServer server(serverRoot());
    QVERIFY(server.port() > 0);
    // The address can be set only after the server has started, because the port is not known
    // before.
    rvUtils->Instalacao.ServerSystemUpdateUrl = server.url(QStringLiteral("rvdesktop/restovo.txt"));
    // No click is prepared, since no window is expected. The list of screens must still be empty
    // at the end.
    ModalAnswerer modal;

    QVERIFY(!UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao));
    QCOMPARE(rvUtils->Atualizacao.acontador, 0);
    // The session counts as checked even when there was nothing to fetch, so later calls return
    // without asking the server.
    QVERIFY(rvUtils->Atualizacao.UpdateAllreadyCheckedOnThisSession);
    QCOMPARE(readFile(m_platform->workingFolder() + QStringLiteral("restovo.dat")), manifest); // no "HaveUpdate"
    QCOMPARE(modal.screens, QStringList());
}

void TestSelfUpdate::changedAndMissingPackagesAreMarked()
{
    // restovo.bak changed on the server, suportfiles.bak not here yet, the databases equal
    QMap<QString, QString> digests;
    for (const QString &name : UpdateManifest::packageNames()) {
        if (name != QLatin1String("suportfiles.bak"))
            QVERIFY(writeFile(updateDir() + name, "old " + name.toUtf8()));
        // The digest is listed for suportfiles.bak as well, although its file was not written: ""
        // against a listed digest makes it a package to fetch.
        digests.insert(name, md5("old " + name.toUtf8()));
    }
    // Replaces the entry made in the loop, so the server now lists another digest than that of the
    // local restovo.bak.
    digests.insert(QStringLiteral("restovo.bak"), md5("new program"));
    QVERIFY(writeFile(serverRoot() + QStringLiteral("/rvdesktop/restovo.txt"), manifestFor(digests)));
    // a stale copy from an earlier run is replaced
    QVERIFY(writeFile(m_platform->workingFolder() + QStringLiteral("restovo.dat"), "[HaveUpdate]\nrestovodb.bak=1\n"));
    FolderServer server(serverRoot());
    rvUtils->Instalacao.ServerSystemUpdateUrl = server.url(QStringLiteral("rvdesktop/restovo.txt"));

    QVERIFY(UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao));
    QCOMPARE(rvUtils->Atualizacao.acontador, 2);
    // The queue holds the two changed packages in the fixed order, and acontador equals its
    // length.
    QCOMPARE(rvUtils->Atualizacao.AfilaAtualizacao, (QStringList{"restovo.bak", "suportfiles.bak"}));
    const auto saved = UpdateManifest::load(m_platform->workingFolder() + QStringLiteral("restovo.dat"));
    QVERIFY(saved);
    // The old mark on restovodb.bak must be gone. Had the stale file been merged instead of
    // replaced, three packages would be listed here.
    QCOMPARE(saved->markedPackages(), (QStringList{"restovo.bak", "suportfiles.bak"}));
    QCOMPARE(saved->digest(QStringLiteral("restovo.bak")), md5("new program"));
    // Addresses are made for the marked packages alone, by putting the name behind a base that
    // already ends in a slash.
    QCOMPARE(UpdateHandOver::packageUrls(*saved, QStringLiteral("https://u.example/rvdesktop/")),
        (QStringList{"https://u.example/rvdesktop/restovo.bak", "https://u.example/rvdesktop/suportfiles.bak"}));
}

void TestSelfUpdate::lowerCaseDigestIsFetchedOnlyOnce()
{
    // The local copies equal the server's; one digest is written in lower
    // case: it is the same number, so nothing is fetched, start after start.
    QMap<QString, QString> digests;
    for (const QString &name : UpdateManifest::packageNames()) {
        QVERIFY(writeFile(updateDir() + name, name.toUtf8()));
        digests.insert(name, md5(name.toUtf8()));
    }
    digests.insert(QStringLiteral("restovodb.bak"), md5("restovodb.bak").toLower());
    QVERIFY(writeFile(serverRoot() + QStringLiteral("/rvdesktop/restovo.txt"), manifestFor(digests)));
    FolderServer server(serverRoot());
    for (int start = 0; start < 2; ++start) {
        // A new object for each round stands for a new program start. Reusing one would prove
        // nothing, as the second check would return false merely because the session was already
        // checked.
        TrvUtils run;
        RunStartUp(run);
        run.Instalacao.ServerSystemUpdateUrl = server.url(QStringLiteral("rvdesktop/restovo.txt"));
        QVERIFY(!UpdateAvailability::IsUpdateAvaliable(run, run.Instalacao, run.Atualizacao));
        QCOMPARE(run.Atualizacao.AfilaAtualizacao, QStringList());
    }
    // a package fetched against a lower-case digest is verified, not removed
    UpdateManifest m = UpdateManifest::parse(manifestFor(digests));
    // Only this package is marked, so the other files in the folder appear in neither list below.
    m.setHaveUpdate(QStringLiteral("restovodb.bak"), true);
    const auto v = UpdateHandOver::verifyDownloaded(updateDir(), m);
    QCOMPARE(v.verified, QStringList{"restovodb.bak"});
    QCOMPARE(v.removed, QStringList());
}

void TestSelfUpdate::checkRunsOncePerRun()
{
    // There is no local restovo.bak, so the listed digest is enough to make the first check report
    // an update.
    QVERIFY(writeFile(serverRoot() + QStringLiteral("/rvdesktop/restovo.txt"), "[Updates]\nrestovo.bak=AB\n"));
    {
        // The inner block ends the server's life before the second check.
        FolderServer server(serverRoot());
        rvUtils->Instalacao.ServerSystemUpdateUrl = server.url(QStringLiteral("rvdesktop/restovo.txt"));
        QVERIFY(UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao));
    }
    // the server is gone: a second check asks nothing and shows nothing
    ModalAnswerer modal;
    // False here means "already checked", not "up to date": restovo.bak is still outstanding. A
    // real second request would fail, show the connection message and remove restovo.dat, as
    // unreachableServerContinues() shows, and the checks below would notice.
    QVERIFY(!UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao));
    QCOMPARE(modal.screens, QStringList());
    QVERIFY(QFile::exists(m_platform->workingFolder() + QStringLiteral("restovo.dat")));
}

void TestSelfUpdate::unreachableServerContinues_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("nothing listens") << false;
    QTest::newRow("no such manifest (404)") << true;
}

void TestSelfUpdate::unreachableServerContinues()
{
    QFETCH(bool, serverUp);
    // A manifest left by an earlier run. If it survived the failed download, its content could be
    // taken for the server's current answer.
    QVERIFY(writeFile(m_platform->workingFolder() + QStringLiteral("restovo.dat"), "[Updates]\nrestovo.bak=AB\n"));
    // In the 404 case the server runs over an empty folder, because no manifest is written there.
    // The owner below frees it even when a failing check leaves the function early.
    FolderServer *server = serverUp ? new FolderServer(serverRoot()) : nullptr;
    std::unique_ptr<FolderServer> owner(server);
    rvUtils->Instalacao.ServerSystemUpdateUrl = server ? server->url(QStringLiteral("rvdesktop/restovo.txt"))
                                                       : QStringLiteral("http://127.0.0.1:9/rvdesktop/restovo.txt");
    ModalAnswerer modal;
    // Has to be prepared before the check, because the message opens inside that call and waits
    // there for an answer.
    modal.click(QStringLiteral("BtnOk"));
    QVERIFY(!UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao));
    QCOMPARE(modal.messages,
        QStringList{QStringLiteral(
            "Não foi possível conectar ao servidor de atualização, vamos continuar com a versão atual")});
    // A failed attempt also uses up the session's check, so the user sees the message once per
    // run.
    QVERIFY(rvUtils->Atualizacao.UpdateAllreadyCheckedOnThisSession);
    QVERIFY(!QFile::exists(m_platform->workingFolder() + QStringLiteral("restovo.dat"))); // no stale manifest left
}

// Covers the outcomes of verifyDownloaded() for marked packages: a matching file is kept, a file
// with another digest is deleted and an absent one is reported as missing. Unmarked files are not
// looked at.
void TestSelfUpdate::downloadedPackagesVerifiedBeforeHandOver()
{
    const QByteArray good = "the new catalogue";
    const QByteArray tampered = "a program someone changed on the way";
    QVERIFY(writeFile(updateDir() + QStringLiteral("restovodb.bak"), good));
    QVERIFY(writeFile(updateDir() + QStringLiteral("restovo.bak"), tampered));
    QVERIFY(writeFile(updateDir() + QStringLiteral("restovologs.bak"), "not marked, left alone"));
    // restovologs.bak is listed with a digest its file cannot match. It would be deleted if
    // verification went by the listing instead of by the marks.
    UpdateManifest m =
        UpdateManifest::parse("[Updates]\nrestovo.bak=" + md5("the real program").toUtf8() + "\nrestovodb.bak="
            + md5(good).toUtf8() + "\nsuportfiles.bak=" + md5("s").toUtf8() + "\nrestovologs.bak=00\n");
    for (const char *name : {"restovo.bak", "restovodb.bak", "suportfiles.bak"})
        m.setHaveUpdate(QLatin1String(name), true);

    const auto v = UpdateHandOver::verifyDownloaded(updateDir(), m);
    QCOMPARE(v.verified, QStringList{"restovodb.bak"});
    QCOMPARE(v.removed, QStringList{"restovo.bak"});
    QCOMPARE(v.missing, QStringList{"suportfiles.bak"});
    QVERIFY(!QFile::exists(updateDir() + QStringLiteral("restovo.bak")));
    QCOMPARE(readFile(updateDir() + QStringLiteral("restovodb.bak")), good);
    QVERIFY(QFile::exists(updateDir() + QStringLiteral("restovologs.bak")));
    // One verified package is enough to start the updater, even though another was removed and a
    // third is missing.
    QVERIFY(UpdateHandOver::shouldStartUpdater(v));

    // nothing that matches: the updater is not started
    QVERIFY(writeFile(updateDir() + QStringLiteral("restovodb.bak"), "truncated"));
    const auto none = UpdateHandOver::verifyDownloaded(updateDir(), m);
    QCOMPARE(none.verified, QStringList());
    // restovo.bak is not named again, because the first pass has already deleted it.
    QCOMPARE(none.removed, QStringList{"restovodb.bak"});
    QVERIFY(!UpdateHandOver::shouldStartUpdater(none));
}

void TestSelfUpdate::handOverAddressesAndCommand()
{
    // The updater is expected in the same folder as the program, so only the last part of the path
    // changes.
    QCOMPARE(
        UpdateHandOver::updaterPath(QStringLiteral("/opt/restovo/restovo")), QStringLiteral("/opt/restovo/updater"));
    // Each option and value is an entry of its own, so a folder name with blanks needs no quoting.
    QCOMPARE(UpdateHandOver::updaterArguments(
                 4242, QStringLiteral("/home/u/bel-restovo/"), QStringLiteral("/opt/restovo/restovo")),
        (QStringList{"--pid", "4242", "--folder", "/home/u/bel-restovo/", "--program", "/opt/restovo/restovo"}));
}

void TestSelfUpdate::updateRoute_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("packaged");
    QTest::newRow("package") << "/usr/bin/restovo" << true;
    QTest::newRow("local prefix") << "/usr/local/bin/restovo" << true;
    // Dots are resolved before the prefix is tested: this path becomes /usr/bin/restovo and counts
    // as packaged, while "/usr/../home/ana/restovo" becomes /home/ana/restovo and does not.
    QTest::newRow("dotted into /usr") << "/opt/../usr/bin/restovo" << true;
    QTest::newRow("build tree") << "/home/ana/restovo/build/src/restovo" << false;
    QTest::newRow("unpacked in /opt") << "/opt/restovo/restovo" << false;
    // The prefix must end at a folder boundary, so /usrdata is not taken for /usr.
    QTest::newRow("looks like usr") << "/usrdata/restovo" << false;
    QTest::newRow("dotted out of /usr") << "/usr/../home/ana/restovo" << false;
    QTest::newRow("relative") << "usr/bin/restovo" << false;
    // With an empty path the answer must not be the package manager, and the same holds for a
    // relative path, even one that starts with "usr".
    QTest::newRow("unknown") << "" << false;
}

void TestSelfUpdate::updateRoute()
{
    QFETCH(QString, executable);
    QFETCH(bool, packaged);
    QCOMPARE(UpdateRoute::forProgram(executable) == UpdateRoute::Route::PackageManager, packaged);
    // Does not depend on the row. It pins the exact wording shown to the user.
    QCOMPARE(UpdateRoute::packageManagerNotice(),
        QStringLiteral("Uma nova versão do Restovo está disponível. Atualize pelo gerenciador de pacotes do "
                       "sistema (apt)."));
}

void TestSelfUpdate::packagedAnnouncement_data()
{
    QTest::addColumn<QStringList>("toFetch");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("announce");
    // Contains restovo.bak, the package whose presence the rows about a new program depend on.
    const QStringList program{"restovo.bak", "suportfiles.bak"};
    QTest::newRow("first time") << program << "AB12"
                                << "" << true;
    QTest::newRow("already announced") << program << "AB12"
                                       << "AB12" << false;
    // The remembered digest is compared without regard to case or surrounding blanks, so "ab12"
    // and "AB12" with a line end are the same version and are not announced twice.
    QTest::newRow("announced in another case, with a line end") << program << "ab12"
                                                                << "AB12\n"
                                                                << false;
    QTest::newRow("a newer program") << program << "CD34"
                                     << "AB12" << true;
    // Without restovo.bak in the list nothing is announced, even though no digest has been
    // remembered yet.
    QTest::newRow("only the databases changed") << QStringList{"restovodb.bak"} << "AB12"
                                                << "" << false;
    // Without a digest there is nothing to remember the announcement by, so none is made.
    QTest::newRow("no digest listed") << program << ""
                                      << "" << false;
}

void TestSelfUpdate::packagedAnnouncement()
{
    QFETCH(QStringList, toFetch);
    QFETCH(QString, digest);
    QFETCH(QString, last);
    QFETCH(bool, announce);
    QCOMPARE(UpdateRoute::shouldAnnounce(toFetch, digest, last), announce);
}

// Generates main(). The class with Q_OBJECT stands in a .cpp file, so its moc output has to be
// included below, after the class definition.
QTEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
