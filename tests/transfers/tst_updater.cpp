// Runs the real updater executable against a temporary working folder with a
// stand-in program (a small script that notes each start).
#include "support/RarWriter.h"
#include "transfers/UpdateManifest.h"
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "support/TestFiles.h"

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// The script appends its version to started.log next to itself, so a test can tell which version
// is installed by comparing the file, and which one was started by reading the log. Two starts
// leave two lines, and an exact comparison with "v2\n" does not match them.
QByteArray programScript(const char *version)
{
    return QByteArray("#!/bin/sh\necho ") + version + " >> \"$(dirname \"$0\")/started.log\"\n";
}

// The digest is upper-case hex and is taken from the file as it is on disk now. A package
// rewritten later no longer matches a value computed earlier.
QString md5Of(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex().toUpper());
}

// Waits up to five seconds for a file to hold the text.
bool eventually(const QString &path, const QByteArray &content)
{
    // The whole file must be equal, so a log holding "v1\nv2\n" does not pass for "v2\n". The wait
    // is needed because the started script writes on its own time, possibly after the updater has
    // ended.
    return QTest::qWaitFor([&] { return readFile(path) == content; }, 5000);
}

// Waits up to five seconds for a file to contain the text.
bool eventuallyContains(const QString &path, const QByteArray &part)
{
    return QTest::qWaitFor([&] { return readFile(path).contains(part); }, 5000);
}
} // namespace

// Exit codes the tests expect: 0 when the run completed, even if a package with a wrong digest was
// left out; 1 for refused options; 2 when the program did not end in time; 3 when installing
// failed and the old state was kept or put back.
class TestUpdater : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void installsVerifiedPackagesAndStartsProgramAgain();
    void waitsForTheProgramToEnd();
    void programStillRunningAtTimeoutInstallsNothing();
    void failureRestoresEverythingReplaced();
    void tamperedPackageIsNotInstalled();
    void packageWritingOutsideItsFolderInstallsNothing();
    void unknownOptionIsRefused();

private:
    QString work() const { return m_dir->path() + QStringLiteral("/bel-restovo/"); }
    // The program lives beside the working folder, not in it, so restovo.bak has another target
    // than the three other packages.
    QString app() const { return m_dir->path() + QStringLiteral("/app/"); }
    QString program() const { return app() + QStringLiteral("restovo"); }
    QString update() const { return work() + QStringLiteral("update/"); }
    // The manifest with every package's digest, all marked for installation.
    void writeManifest();
    // Returns without waiting. The process belongs to m_processes and is deleted in cleanup(), so
    // a test must not delete it.
    QProcess *startUpdater(const QStringList &extra);
    int runUpdater(const QStringList &extra = {});

    // Holds everything a test touches; resetting it removes the folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QProcess *> m_processes;
};

void TestUpdater::init()
{
#ifdef Q_OS_WIN
    // A skip in init() also skips the test function that would have followed.
    QSKIP("the program the updater replaces and starts again is a shell script here");
#endif
    m_dir = std::make_unique<QTemporaryDir>();
    // what is installed now
    QVERIFY(writeFile(program(), programScript("v1")));
    // Without the execute bit the script could not be started again. Tests check the bit after a
    // replacement and after a restore.
    QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(work() + QStringLiteral("restovo.mdb"), "catalogue v1"));
    QVERIFY(writeFile(work() + QStringLiteral("Restovologs.mdat"), "logs v1"));
    QVERIFY(writeFile(work() + QStringLiteral("no-image.png"), "png v1"));
    // what was downloaded
    RarWriter prog;
    // The package name and the name inside it differ: restovo.bak holds restovo, restovodb.bak
    // holds restovo.mdb. Backups are found under the package name first, then the inner name.
    prog.addFile(QStringLiteral("restovo"), programScript("v2"));
    QVERIFY(prog.save(update() + QStringLiteral("restovo.bak")));
    RarWriter db;
    db.addFile(QStringLiteral("restovo.mdb"), "catalogue v2");
    QVERIFY(db.save(update() + QStringLiteral("restovodb.bak")));
    RarWriter logs;
    logs.addFile(QStringLiteral("Restovologs.mdat"), "logs v2");
    QVERIFY(logs.save(update() + QStringLiteral("restovologs.bak")));
    RarWriter support;
    support.addFile(QStringLiteral("no-image.png"), "png v2");
    // Only the drivers folder is added by itself. The mtk level appears just in the path of
    // usb.inf, so unpacking has to cope with a file two levels deep.
    support.addDirectory(QStringLiteral("drivers"));
    support.addFile(QStringLiteral("drivers/mtk/usb.inf"), "inf");
    QVERIFY(support.save(update() + QStringLiteral("suportfiles.bak")));
    // Must come after the packages are saved, because the digests are read from those files.
    writeManifest();
}

void TestUpdater::cleanup()
{
    // A test that failed midway can leave its updater running. It is ended before the folder it
    // works in is removed.
    for (QProcess *p : m_processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
        delete p;
    }
    m_processes.clear();
    m_dir.reset();
}

// Can be called again after a package was replaced, to make the new content the announced one.
void TestUpdater::writeManifest()
{
    UpdateManifest m;
    for (const QString &name : UpdateManifest::packageNames()) {
        m.setValue(UpdateManifest::updatesSection(), name, md5Of(update() + name));
        m.setHaveUpdate(name, true);
    }
    QVERIFY(m.save(work() + QStringLiteral("restovo.dat")));
}

QProcess *TestUpdater::startUpdater(const QStringList &extra)
{
    auto *p = new QProcess;
    m_processes << p;
    // The updater's own output appears in the test's output, which helps when a run fails.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // The path comes from the environment, so RESTOVO_BINARY_DIR must name the build folder before
    // the test starts. Extra options go last, after the two that each run gets.
    p->start(qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/src/updater"),
        QStringList{QStringLiteral("--folder"), work(), QStringLiteral("--program"), program()} + extra);
    return p;
}

// Gives the updater's exit code, or a negative number that no test expects: -1 if it did not
// finish within 15 seconds or could not start, -2 if it crashed. After -1 the process may still
// run and is left to cleanup().
int TestUpdater::runUpdater(const QStringList &extra)
{
    QProcess *p = startUpdater(extra);
    if (!p->waitForFinished(15000))
        return -1;
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
}

void TestUpdater::installsVerifiedPackagesAndStartsProgramAgain()
{
    QCOMPARE(runUpdater(), 0);
    QCOMPARE(readFile(program()), programScript("v2"));
    QVERIFY(QFileInfo(program()).isExecutable());
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v2"));
    QCOMPARE(readFile(work() + QStringLiteral("Restovologs.mdat")), QByteArray("logs v2"));
    QCOMPARE(readFile(work() + QStringLiteral("no-image.png")), QByteArray("png v2"));
    QCOMPARE(readFile(work() + QStringLiteral("drivers/mtk/usb.inf")), QByteArray("inf"));
    // what was replaced is kept
    QCOMPARE(readFile(update() + QStringLiteral("backup/restovo.bak/restovo")), programScript("v1"));
    // Each replaced file is kept as backup/, then the package name, then its path inside the
    // package.
    QCOMPARE(readFile(update() + QStringLiteral("backup/restovodb.bak/restovo.mdb")), QByteArray("catalogue v1"));
    QCOMPARE(readFile(update() + QStringLiteral("backup/suportfiles.bak/no-image.png")), QByteArray("png v1"));
    QVERIFY(!QFileInfo::exists(update() + QStringLiteral("staging")));
    // the packages stay as the local copies the next check compares
    for (const QString &name : UpdateManifest::packageNames())
        QVERIFY2(QFile::exists(update() + name), qPrintable(name));
    QVERIFY(eventually(app() + QStringLiteral("started.log"), "v2\n"));
    QVERIFY(readFile(update() + QStringLiteral("updater.log")).contains("instalados"));
}

void TestUpdater::waitsForTheProgramToEnd()
{
    QProcess running; // stands for the program that has not ended yet
    // Thirty seconds is longer than the waits up to the kill below, so the process does not end by
    // itself in the middle of the check.
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(running.waitForStarted());
    QProcess *updater = startUpdater({QStringLiteral("--pid"), QString::number(running.processId())});
    QVERIFY(updater->waitForStarted());
    // The log line is the signal that the updater has reached its wait. Checking the state or the
    // catalogue before it would prove nothing.
    QVERIFY(eventuallyContains(update() + QStringLiteral("updater.log"), "aguardando o fim do programa"));
    QCOMPARE(updater->state(), QProcess::Running);
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));

    running.kill();
    // Also collects the ended child. On Unix a process that its parent has not collected still
    // keeps its process id.
    QVERIFY(running.waitForFinished(3000));
    QVERIFY(updater->waitForFinished(10000));
    QCOMPARE(updater->exitCode(), 0);
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v2"));
    QVERIFY(eventually(app() + QStringLiteral("started.log"), "v2\n"));
}

void TestUpdater::programStillRunningAtTimeoutInstallsNothing()
{
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(running.waitForStarted());
    // The updater must give up by itself, well within the 15 seconds of runUpdater() and while
    // sleep is still alive.
    QCOMPARE(runUpdater({QStringLiteral("--pid"), QString::number(running.processId()), QStringLiteral("--timeout"),
                 QStringLiteral("1")}),
        2);
    running.kill();
    running.waitForFinished(3000);
    QCOMPARE(readFile(program()), programScript("v1"));
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));
    // not installed: removed, so the next start fetches them again
    for (const QString &name : UpdateManifest::packageNames())
        QVERIFY2(!QFile::exists(update() + name), qPrintable(name));
    // the program still ran: not started twice
    const QByteArray log = readFile(update() + QStringLiteral("updater.log"));
    QVERIFY(log.contains("não terminou; nada instalado"));
    QVERIFY(!log.contains("programa iniciado"));
    QVERIFY(!QFile::exists(app() + QStringLiteral("started.log")));
}

void TestUpdater::failureRestoresEverythingReplaced()
{
    // The log database cannot be replaced: a folder stands in its place.
    QVERIFY(QFile::remove(work() + QStringLiteral("Restovologs.mdat")));
    // The file inside keeps the folder from being empty, and its survival is checked after the
    // run.
    QVERIFY(writeFile(work() + QStringLiteral("Restovologs.mdat/keep.txt"), "keep"));

    QCOMPARE(runUpdater(), 3);
    // the program and the catalogue were replaced first, then put back
    QCOMPARE(readFile(program()), programScript("v1"));
    QVERIFY(QFileInfo(program()).isExecutable());
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));
    QCOMPARE(readFile(work() + QStringLiteral("no-image.png")), QByteArray("png v1"));
    QCOMPARE(readFile(work() + QStringLiteral("Restovologs.mdat/keep.txt")), QByteArray("keep"));
    // Support files that are new have no old version to put back, so after a failed run they must
    // not exist at all.
    QVERIFY(!QFileInfo::exists(work() + QStringLiteral("drivers/mtk/usb.inf")));
    for (const QString &name : UpdateManifest::packageNames())
        QVERIFY2(!QFile::exists(update() + name), qPrintable(name));
    // the old program comes back
    QVERIFY(eventually(app() + QStringLiteral("started.log"), "v1\n"));
    QVERIFY(readFile(update() + QStringLiteral("updater.log")).contains("Restovologs.mdat é uma pasta"));
}

void TestUpdater::tamperedPackageIsNotInstalled()
{
    // A readable package with other content: only the digest can tell it apart.
    RarWriter other;
    other.addFile(QStringLiteral("restovo.mdb"), "a catalogue nobody published");
    QVERIFY(other.save(update() + QStringLiteral("restovodb.bak"))); // after the manifest was written

    // A wrong digest drops that one package. The others are still installed and the run counts as
    // a success.
    QCOMPARE(runUpdater(), 0);
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));
    QVERIFY(!QFile::exists(update() + QStringLiteral("restovodb.bak")));
    QCOMPARE(readFile(work() + QStringLiteral("Restovologs.mdat")), QByteArray("logs v2"));
    QCOMPARE(readFile(program()), programScript("v2"));
    QVERIFY(eventually(app() + QStringLiteral("started.log"), "v2\n"));
}

void TestUpdater::packageWritingOutsideItsFolderInstallsNothing()
{
    RarWriter hostile;
    // The harmless entry comes first, so the unchanged no-image.png below shows that the package
    // was not applied up to its bad entry.
    hostile.addFile(QStringLiteral("no-image.png"), "png v2");
    hostile.addFile(QStringLiteral("../escaped.txt"), "outside");
    QVERIFY(hostile.save(update() + QStringLiteral("suportfiles.bak")));
    writeManifest(); // its digest is the published one: only its content is wrong

    QCOMPARE(runUpdater(), 3);
    // One level above the working folder is where "../escaped.txt" would land.
    QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/escaped.txt")));
    QCOMPARE(readFile(program()), programScript("v1"));
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));
    QCOMPARE(readFile(work() + QStringLiteral("no-image.png")), QByteArray("png v1"));
    QVERIFY(eventually(app() + QStringLiteral("started.log"), "v1\n"));
}

void TestUpdater::unknownOptionIsRefused()
{
    // Three kinds of refusal: an unknown name, an option without its value, and a process id that
    // is not a number. Each must end before anything is installed or started.
    QCOMPARE(runUpdater({QStringLiteral("--install-everything")}), 1);
    QCOMPARE(runUpdater({QStringLiteral("--timeout")}), 1);
    QCOMPARE(runUpdater({QStringLiteral("--pid"), QStringLiteral("abc")}), 1);
    QCOMPARE(readFile(work() + QStringLiteral("restovo.mdb")), QByteArray("catalogue v1"));
    QVERIFY(!QFile::exists(app() + QStringLiteral("started.log")));
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
