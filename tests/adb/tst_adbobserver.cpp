/*
 * Checks the observer that polls adb for a connected device, and the parsing of the listing it
 * reads. For each test init makes a fresh platform, temporary folder and label; the tests that
 * need an adb then put a simulated or scripted one in the helper folder. The observer's two
 * callbacks count into a Reports while the test spins the event loop, so results are awaited with
 * a time limit. The observer deletes itself, which the tests follow through a QPointer.
 */
#include "adb/AdbListing.h"
#include "adb/ThAdbObserver.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxShell.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>

// The adb observer over the real shell and the lab's simulated adb (or a
// scripted listing), with program time 50 times faster.
class TestAdbObserver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stateOfListing_data();
    void stateOfListing();
    void missingListingIsNone();
    void readyDeviceIsReportedOnceAndEndsTheObserver();
    void unauthorizedWarnsOnEveryPassUntilAccepted_data();
    void unauthorizedWarnsOnEveryPassUntilAccepted();
    void scriptedListingsGiveTheirState_data();
    void scriptedListingsGiveTheirState();
    void withoutAdbPollingGoesOn();
    void leavingTheScreenEndsTheObserver();
    void programQuitEndsTheObserver();

private:
    // Counts the calls of the observer's callbacks: avisos for warnings, prontos for ready
    // reports.
    struct Reports {
        int avisos = 0;
        int prontos = 0;
    };
    ThAdbObserver *start(Reports &r);
    bool lab(const QStringList &args) const;
    QString helpers() const { return m_dir->filePath(QStringLiteral("bin")); }
    QStringList adbRuns() const; // first argument of each adb run the lab logged

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLabel> m_label;
    // The lab's folder inside m_dir. The lab tool gets it through RESTOVO_LAB_ROOT, and adbRuns
    // reads tools.log from it.
    QString m_lab;
};

void TestAdbObserver::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // Set after the test platform is built, so that the real shell and the clock running 50 times
    // faster are the ones in force when an observer starts.
    Platform::setShell(std::make_unique<LinuxShell>());
    Platform::setClock(std::make_unique<ScaledClock>(50));
    m_dir = std::make_unique<QTemporaryDir>();
    m_lab = m_dir->filePath(QStringLiteral("lab"));
    // adb keeps its key under HOME and talks to its server on a port of its own.
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("ANDROID_ADB_SERVER_PORT", "15137");
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    // The child process inherits the environment as it is now, so the variables above must be set
    // before the lab tool runs.
    QVERIFY(lab({QStringLiteral("init")}));
    // The lab's adb stands in for the installed one (the program's own
    // helpers are never taken from the working folder when installed).
    qputenv("RESTOVO_HELPER_DIRS", helpers().toUtf8());
    m_label = std::make_unique<QLabel>();
    m_label->hide();
}

// The helper variable is removed because it names a folder about to be deleted. HOME, the server
// port and the lab root stay set until the next init overwrites them.
void TestAdbObserver::cleanup()
{
    qunsetenv("RESTOVO_HELPER_DIRS");
    m_label.reset();
    m_dir.reset();
    m_platform.reset();
}

// Runs the lab tool and waits up to 30 seconds for it. The result is true only for a normal exit
// with code 0, so a tool that cannot start, hangs or crashes fails the caller's QVERIFY.
bool TestAdbObserver::lab(const QStringList &args) const
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/lab/restovo-lab"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Picks out of the lab's log the lines that record the start of an adb run. A log that cannot be
// opened gives an empty list, the same as no runs.
QStringList TestAdbObserver::adbRuns() const
{
    QStringList runs;
    QFile f(m_lab + QStringLiteral("/tools.log"));
    if (!f.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The 10 is the length of the marker "args": [" with its quotes and space, so the cut
        // begins at the first argument: "args": ["devices"] yields devices.
        if (line.contains("\"tool\": \"adb\"") && line.contains("\"event\": \"iniciado\""))
            runs << QString::fromUtf8(line.mid(line.indexOf("\"args\": [\"") + 10).split('"').first());
    }
    return runs;
}

// Construction alone sets the polling going; no separate start call follows. The callbacks hold r
// by reference, so it must outlive them. The caller does not delete the result, as the observer
// frees itself once it has ended.
ThAdbObserver *TestAdbObserver::start(Reports &r)
{
    return new ThAdbObserver(false, true, m_label.get(), {[&r] { ++r.avisos; }, [&r] { ++r.prontos; }},
        m_platform->workingFolder(), Platform::shell(), Platform::clock());
}

// States are compared as numbers: 0 for no device, 1 for one that is not ready, 2 for one that is.
// With several devices the rows expect the last line that is not blank to decide.
void TestAdbObserver::stateOfListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("state");
    QTest::newRow("empty file") << "" << 0;
    QTest::newRow("blank lines only") << "\n  \n\t\n" << 0;
    // The header itself contains the letters "device", so a reader that merely searched the last
    // line for them would answer 2 here.
    QTest::newRow("header only") << "List of devices attached\n\n" << 0;
    QTest::newRow("one device") << "List of devices attached\nBLM0A1B2C3D4\tdevice\n\n" << 2;
    QTest::newRow("unauthorized") << "List of devices attached\nBLM0A1B2C3D4\tunauthorized\n" << 1;
    QTest::newRow("offline") << "List of devices attached\nBLM0A1B2C3D4\toffline\n" << 1;
    QTest::newRow("two devices, the last offline") << "List of devices attached\nAAA111\tdevice\nBBB222\toffline\n"
                                                   << 1;
    QTest::newRow("two devices, the last ready") << "List of devices attached\nBBB222\toffline\nAAA111\tdevice\n" << 2;
    QTest::newRow("trailing blank lines, CR LF")
        << "List of devices attached\r\nBLM0A1B2C3D4\tdevice\r\n\r\n   \r\n\r\n"
        << 2;
    QTest::newRow("daemon chatter before the header")
        << "* daemon not running; starting now at tcp:5037\n* daemon started successfully\nList of devices attached\n"
        << 0;
    QTest::newRow("letter case counts") << "List of devices attached\nBLM0A1B2C3D4\tDEVICE\n" << 0;
    QTest::newRow("ready wins over offline on one line") << "X\toffline device\n" << 2;
}

// Each listing goes through both entry points, as lines in memory and as a file, and both must
// give the same state.
void TestAdbObserver::stateOfListing()
{
    QFETCH(QString, listing);
    QFETCH(int, state);
    // Splitting on the line feed alone leaves the carriage return at the end of CR LF lines, so
    // stateOfLines has to cope with it.
    QCOMPARE(int(AdbListing::stateOfLines(listing.split(QLatin1Char('\n')))), state);
    const QString file = m_dir->filePath(QStringLiteral("adbreturn.txt"));
    TestFiles::writeFile(file, listing.toUtf8());
    QCOMPARE(int(AdbListing::readState(file)), state);
}

// A file that was never written counts as no device, not as an error.
void TestAdbObserver::missingListingIsNone()
{
    QCOMPARE(int(AdbListing::readState(m_dir->filePath(QStringLiteral("nothing.txt")))), 0);
}

// Follows the ready path to its end: one report, no warning, the label still hidden and the
// observer gone. It also pins the exact bytes of the batch file, CR LF included, and that the
// listing stays in the working folder.
void TestAdbObserver::readyDeviceIsReportedOnceAndEndsTheObserver()
{
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("device")}));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers()}));
    Reports r;
    // The QPointer turns null when the observer deletes itself, so the end can be awaited without
    // touching freed memory.
    QPointer<ThAdbObserver> observer = start(r);
    QTRY_COMPARE_WITH_TIMEOUT(r.prontos, 1, 20000);
    // it ends and frees itself
    QTRY_VERIFY_WITH_TIMEOUT(observer.isNull(), 20000);
    QCOMPARE(r.avisos, 0);
    QVERIFY(m_label->isHidden());
    // A second poll after the ready one would add another entry to this list.
    QCOMPARE(adbRuns(), QStringList{QStringLiteral("devices")});
    QFile bat(m_platform->workingFolder() + QStringLiteral("adbdetect.bat"));
    QVERIFY(bat.open(QIODevice::ReadOnly));
    QCOMPARE(bat.readAll(), QByteArray("adb devices > adbreturn.txt\r\n"));
    QVERIFY(QFile::exists(m_platform->workingFolder() + QStringLiteral("adbreturn.txt")));
}

void TestAdbObserver::unauthorizedWarnsOnEveryPassUntilAccepted_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("unauthorized") << "unauthorized";
    QTest::newRow("offline") << "offline";
}

// Waits for three warnings to show that the warning repeats, then changes the simulated device
// under the running observer, which must notice on a later pass and finish as in the ready case.
void TestAdbObserver::unauthorizedWarnsOnEveryPassUntilAccepted()
{
    QFETCH(QString, state);
    QVERIFY(lab({QStringLiteral("adb"), state}));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers()}));
    Reports r;
    QPointer<ThAdbObserver> observer = start(r);
    QTRY_VERIFY_WITH_TIMEOUT(r.avisos >= 3, 20000);
    QCOMPARE(r.prontos, 0);
    QVERIFY(!m_label->isHidden());
    QCOMPARE(m_label->text(), QStringLiteral("Atenção, verifique a tela do dispositivo e siga a instrução"));
    // the user accepts the prompt on the device
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("device")}));
    QTRY_COMPARE_WITH_TIMEOUT(r.prontos, 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(observer.isNull(), 20000);
    // Taken once the observer is gone. The 100 ms wait is about 5 seconds of program time at 50
    // times speed, enough to expose a late report.
    const int avisos = r.avisos;
    QTest::qWait(100);
    QCOMPARE(r.avisos, avisos);
    QCOMPARE(r.prontos, 1);
}

void TestAdbObserver::scriptedListingsGiveTheirState_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<int>("state");
    QTest::newRow("two devices, the last offline")
        << QByteArray("List of devices attached\nAAA111\tdevice\nBBB222\toffline\n\n") << 1;
    QTest::newRow("trailing blank lines") << QByteArray("List of devices attached\nAAA111\tdevice\n\n\n\n") << 2;
    QTest::newRow("header only") << QByteArray("List of devices attached\n\n") << 0;
    QTest::newRow("empty listing") << QByteArray() << 0;
}

// Feeds a fixed listing through a shell script that takes the place of adb, so the text travels
// through the real command and file before it is parsed.
void TestAdbObserver::scriptedListingsGiveTheirState()
{
    QFETCH(QByteArray, listing);
    QFETCH(int, state);
    // an adb of our own among the installed helpers, found before any other;
    // it runs in the working folder
    const QString folder = m_platform->workingFolder();
    TestFiles::writeFile(folder + QStringLiteral("listing.txt"), listing);
    const QString adb = helpers() + QStringLiteral("/adb");
    QVERIFY(QDir().mkpath(helpers()));
    TestFiles::writeFile(adb, "#!/bin/sh\ncat listing.txt\n");
    QFile(adb).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Reports r;
    QPointer<ThAdbObserver> observer = start(r);
    QList<int> passes;
    QObject sink; // the passes arrive queued, on this thread; none after the test
    connect(observer.data(), &ThAdbObserver::Passagem, &sink, [&passes](int estado) { passes << estado; });
    // Two ways out are needed: a ready device ends the observer by itself, perhaps after a single
    // pass, while the other states go on polling until Encerrar.
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3 || observer.isNull(), 20000);
    if (observer)
        observer->Encerrar();
    for (const int p : passes)
        QCOMPARE(p, state);
    QCOMPARE(r.prontos, state == 2 ? 1 : 0);
    // Works in both directions: state 1 must warn at least once, and the other states must not
    // warn at all.
    QCOMPARE(r.avisos > 0, state == 1);
    // a warning on every pass (the last one may still have been on its way)
    if (state == 1)
        QVERIFY(r.avisos >= int(passes.count()) - 1);
}

// With no adb to run and an old ready listing lying in the folder, each pass must still report
// state 0 and the polling must continue.
void TestAdbObserver::withoutAdbPollingGoesOn()
{
    // no adb anywhere: PATH holds nothing that answers to the name
    const QByteArray path = qgetenv("PATH");
    // Points at a folder this test does not create. The old value is put back below because the
    // environment is shared with the tests that follow.
    qputenv("PATH", m_dir->filePath(QStringLiteral("empty")).toUtf8());
    // a listing from an earlier run is not read again
    TestFiles::writeFile(
        m_platform->workingFolder() + QStringLiteral("adbreturn.txt"), "List of devices attached\nAAA111\tdevice\n");
    Reports r;
    QPointer<ThAdbObserver> observer = start(r);
    QList<int> passes;
    QObject sink; // the passes arrive queued, on this thread; none after the test
    connect(observer.data(), &ThAdbObserver::Passagem, &sink, [&passes](int estado) { passes << estado; });
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3, 20000);
    observer->Encerrar();
    qputenv("PATH", path);
    QCOMPARE(r.prontos, 0);
    QCOMPARE(r.avisos, 0);
    for (const int p : passes)
        QCOMPARE(p, 0);
}

// Ends the observer while it is still warning, as happens when the user leaves the screen, and
// checks that it stays silent afterwards.
void TestAdbObserver::leavingTheScreenEndsTheObserver()
{
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("unauthorized")}));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers()}));
    Reports r;
    QPointer<ThAdbObserver> observer = start(r);
    QTRY_VERIFY_WITH_TIMEOUT(r.avisos >= 1, 20000);
    observer->Encerrar();
    // Checked without waiting: the work must already be over when Encerrar returns. Only the
    // deletion still needs the event loop.
    QVERIFY(observer->isFinished());
    // freed once its end is handled; no report after it, even with a device ready now
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("device")}));
    QTRY_VERIFY_WITH_TIMEOUT(observer.isNull(), 5000);
    const int avisos = r.avisos;
    // Runs are counted besides the callbacks, so a poll that ran without reporting would show as
    // well. The 200 ms wait is about 10 seconds of program time.
    const int runs = int(adbRuns().size());
    QTest::qWait(200);
    QCOMPARE(r.avisos, avisos);
    QCOMPARE(r.prontos, 0);
    QCOMPARE(int(adbRuns().size()), runs);
}

// With the device absent nothing is ever ready, so it is the quit signal that has to end the
// observer here.
void TestAdbObserver::programQuitEndsTheObserver()
{
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("absent")}));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers()}));
    Reports r;
    QPointer<ThAdbObserver> observer = start(r);
    QList<int> passes;
    QObject sink; // the passes arrive queued, on this thread; none after the test
    connect(observer.data(), &ThAdbObserver::Passagem, &sink, [&passes](int estado) { passes << estado; });
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 1, 20000);
    // what the application says right before its window loop ends
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    // The signal is emitted directly on this thread, so the observer has to be finished by the
    // time the emission returns.
    QVERIFY(observer->isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(observer.isNull(), 5000);
}

QTEST_MAIN(TestAdbObserver)
#include "tst_adbobserver.moc"
