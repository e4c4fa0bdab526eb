/*
 * Checks how TrvUtils starts programs, waits for them, finds them among the running processes and
 * runs one-line batch files. Some tests use only test doubles, where time is simulated and exit
 * codes are scripted. The others go through RealMachine, which starts real scripts and copies of
 * /bin/sleep in temporary folders and speeds up the program's clock. The code 999 recurs
 * throughout: it is returned when there is no exit code to report, because nothing started, nobody
 * waited or the wait was cut short.
 */
#include "support/TestPlatform.h"
#include "state/AppLifetime.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxWmi.h"
#include "state/BatchFileWriter.h"
#include "state/ProcessPresence.h"
#include "app/StartUpSequence.h"
#include "state/TrvUtils.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {
// One second of the program's time passes in 10 ms of real time, so its one-second checks hardly
// slow the tests.
constexpr double kSpeedUp = 100.0;

// Writes an executable shell script, adding the interpreter line itself. QVERIFY contains a plain
// return, so the helper has to return void.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // Closing writes out the body and has to come before the script is run, since Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

// An unreadable file gives "<missing>", which a comparison can tell from a file that exists but is
// empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Compares whole names, unlike processExists, which also accepts a part of one. The list is read
// anew on each call, so the function can be polled.
bool anyRunning(const QStringList &captions)
{
    for (const ProcessInfo &p : LinuxProcesses().list())
        if (captions.contains(p.caption))
            return true;
    return false;
}

// Takes one list and looks for the names in it, so they were running at the same moment, not one
// after the other.
bool allRunning(const QStringList &captions)
{
    QStringList seen;
    for (const ProcessInfo &p : LinuxProcesses().list())
        seen << p.caption;
    for (const QString &c : captions)
        if (!seen.contains(c))
            return false;
    return true;
}

// The service state over the real shell, process list and WMI of this
// machine, with a scaled clock; the start-up work ran on test doubles.
struct RealMachine {
    // Declared before utils and therefore destroyed after it.
    TestPlatform tp;
    std::unique_ptr<TrvUtils> utils;
    RealMachine()
    {
        utils = std::make_unique<TrvUtils>();
        // This has to precede the replacements below. Start-up launches taskkill for tools such as
        // adb.exe, and with the real shell in place that would end such programs on this computer.
        RunStartUp(*utils);
        Platform::setShell(std::make_unique<LinuxShell>());
        Platform::setProcesses(std::make_unique<LinuxProcesses>());
        Platform::setWmi(std::make_unique<LinuxWmi>());
        Platform::setClock(std::make_unique<ScaledClock>(kSpeedUp));
    }
};
} // namespace

class TestProcessControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programThatEndsAtOnceTakesOneCheck();
    void missingProgramGives999();
    void scriptedWaitChecksOncePerSecond();
    void terminationEndsTheWait();
    void presenceRule_data();
    void presenceRule();
    void realProcessFoundBySubstringAndEndedByTaskKill();
    void aLabSeesAndEndsOnlyItsOwnTools();
    void taskKillEndsProcessTreeAndIsQuietWhenNoneRuns();
    void batchLineRunsExactlyThatProgram();
    void programInWorkingFolderComesBeforePath();
    void batchFileNameIgnoresCase();
    void commandChainingIsNotRun();
    void batchFileBytes_data();
    void batchFileBytes();
};

void TestProcessControl::programThatEndsAtOnceTakesOneCheck()
{
    RealMachine m;
    // A slower clock than the other cases: a check is 250 ms of real time,
    // so a loaded machine that starts the program or fires the timer late
    // still stays within the bound below.
    Platform::setClock(std::make_unique<ScaledClock>(4));
    QTemporaryDir dir;
    writeScript(dir.filePath("quick.exe"), "exit 7\n");
    bool pumped = false;
    // The timer can fire only if ExecuteAndWait processes events, because this function does not
    // return to the event loop before the check.
    QTimer::singleShot(0, [&] { pumped = true; });
    const qint64 before = Platform::clock().tickCount();
    const quint32 code = m.utils->ExecuteAndWait(QStringLiteral("quick.exe"), QString(), dir.path(), true);
    const qint64 took = Platform::clock().tickCount() - before;
    QCOMPARE(code, 7u);
    QCOMPARE(m.utils->ExitCode, 7u);
    // The first look at the program comes after a full second even though the script ends at once,
    // hence at least 1000. The upper bound of 3000 is 750 ms of real time at factor 4.
    QVERIFY2(took >= 1000, qPrintable(QString::number(took)));
    QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    QVERIFY(pumped); // window messages ran while waiting
}

void TestProcessControl::missingProgramGives999()
{
    RealMachine m;
    QTemporaryDir dir;
    // Cleared first, so the 999 read below was stored by this call.
    m.utils->ExitCode = 0;
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("no-such-tool.exe"), QStringLiteral("-x"), dir.path(), true), 999u);
    QCOMPARE(m.utils->ExitCode, 999u);
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("missing.bat"), QString(), dir.path(), true), 999u);
    // For ExecuteNoWait 999 is no sign of failure: it returns the same when the program did start,
    // as the myadb.exe case shows.
    QCOMPARE(m.utils->ExecuteNoWait(QStringLiteral("no-such-tool.exe"), QString(), dir.path(), true), 999u);
    // a file that is not executable does not start either
    QFile f(dir.filePath("notes.exe"));
    // Opening for writing creates the file without execute permission.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("notes.exe"), QString(), dir.path(), true), 999u);
}

void TestProcessControl::scriptedWaitChecksOncePerSecond()
{
    TestPlatform tp;
    TrvUtils utils;
    RunStartUp(utils);
    // Start-up has already recorded its taskkill calls, which would spoil the count of one below.
    tp.shell->executed.clear();
    // Two checks find the program running and the third finds it ended, which makes 3 x 1000 ms.
    tp.shell->pollsBeforeExit = 2;
    tp.shell->exitCodes.insert(QStringLiteral("installdriver.bat"), 5);
    const qint64 before = tp.clock->tickCount();
    QCOMPARE(utils.ExecuteAndWait(QStringLiteral("installdriver.bat"), QString(), QStringLiteral("/w"), true), 5u);
    QCOMPARE(tp.clock->tickCount() - before, 3000); // still running at 1 s and 2 s, ended at 3 s
    QCOMPARE(tp.shell->executed.size(), 1);
    QCOMPARE(tp.shell->executed[0].workingDir, QStringLiteral("/w"));

    tp.shell->unstartable.insert(QStringLiteral("pnputil.exe"));
    const qint64 again = tp.clock->tickCount();
    // A program that cannot start is reported before the first one-second wait, so the simulated
    // clock stands still.
    QCOMPARE(utils.ExecuteAndWait(QStringLiteral("pnputil.exe"), QString(), QString(), true), 999u);
    QCOMPARE(tp.clock->tickCount(), again); // nothing to wait for
}

void TestProcessControl::terminationEndsTheWait()
{
    TestPlatform tp;
    TrvUtils utils;
    RunStartUp(utils);
    // The program would outlast the test by far, so only the termination request can end the wait.
    tp.shell->pollsBeforeExit = 1000000;
    // Queued beforehand, because the next call blocks; it runs when the wait processes events.
    QTimer::singleShot(0, [] { AppLifetime::terminate(); });
    // A wait that is cut short gives 999, not an exit code of the program.
    QCOMPARE(utils.ExecuteAndWait(QStringLiteral("never-ends.exe"), QString(), QString(), true), 999u);
    QVERIFY(tp.clock->tickCount() <= 2000);
}

void TestProcessControl::presenceRule_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running");
    // The name is searched, ignoring case, as if the captions were joined with nothing between
    // them. "tool.ad" and "b.exe" become "tool.adb.exe", which contains "adb.exe". An empty name
    // is never running, although a plain substring search would find it in any text.
    QTest::newRow("exact") << QStringList{"System", "adb.exe"} << "adb.exe" << true;
    QTest::newRow("inside a longer name") << QStringList{"myadb.exe"} << "adb.exe" << true;
    QTest::newRow("across two captions") << QStringList{"tool.ad", "b.exe"} << "adb.exe" << true;
    QTest::newRow("case") << QStringList{"CONTACT.EXE"} << "act.exe" << true;
    QTest::newRow("absent") << QStringList{"explorer.exe", "svchost.exe"} << "adb.exe" << false;
    QTest::newRow("no processes") << QStringList{} << "adb.exe" << false;
    QTest::newRow("empty name") << QStringList{"explorer.exe"} << "" << false;
}

void TestProcessControl::presenceRule()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, name);
    QFETCH(bool, running);
    // The rule is checked first on the bare list, then through processExists with the same
    // captions delivered as WMI rows.
    QCOMPARE(ProcessPresence::isRunning(name, captions), running);
    TestPlatform tp;
    QList<WmiRow> rows;
    for (const QString &c : captions)
        rows << WmiRow{{QStringLiteral("Caption"), c}};
    tp.wmi->setRows(QStringLiteral("Win32_Process"), rows);
    TrvUtils utils;
    RunStartUp(utils);
    QCOMPARE(utils.processExists(name), running);
}

void TestProcessControl::realProcessFoundBySubstringAndEndedByTaskKill()
{
    RealMachine m;
    QTemporaryDir dir;
    // A copy of sleep under another name appears in the process list under that name, which gives
    // a harmless process with a chosen caption.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath("myadb.exe")));
    // 30 seconds is longer than both timeouts together, so its disappearance comes from taskkill
    // and not from sleep running out.
    QCOMPARE(m.utils->ExecuteNoWait(QStringLiteral("myadb.exe"), QStringLiteral("30"), dir.path(), true), 999u);
    // Starting takes a moment, so the list is polled. The search for "adb.exe" succeeds inside
    // "myadb.exe", while taskkill below is given the full name.
    QTRY_VERIFY_WITH_TIMEOUT(m.utils->processExists(QStringLiteral("adb.exe")), 5000);
    m.utils->ExecuteNoWait(QStringLiteral("taskkill.exe"), QStringLiteral("/T /F /IM myadb.exe"), QString(), true);
    QTRY_VERIFY_WITH_TIMEOUT(!m.utils->processExists(QStringLiteral("myadb.exe")), 5000);
}

// Two labs on one computer (suites and walks side by side): the same tool
// name runs under each; a lab lists and kills only its own.
void TestProcessControl::aLabSeesAndEndsOnlyItsOwnTools()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath("labtool.exe")));
    const QString labA = dir.filePath(QStringLiteral("lab-a"));
    const QString labB = dir.filePath(QStringLiteral("lab-b"));
    const auto startIn = [&](const QString &lab) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The lab travels in the environment of the process. It is set here with a trailing slash
        // and looked up below without one, and the two have to match.
        env.insert(QStringLiteral("RESTOVO_LAB_ROOT"), lab + QLatin1Char('/'));
        p->setProcessEnvironment(env);
        p->start(dir.filePath("labtool.exe"), {QStringLiteral("30")});
        return p;
    };
    // The pointers are kept for the whole test, because destroying a QProcess kills the program it
    // runs.
    const auto a = startIn(labA);
    const auto b = startIn(labB);
    QVERIFY(a->waitForStarted() && b->waitForStarted());
    // Lists through a process view limited to one lab and filters by exact caption, so each lab
    // must show just the process started for it.
    const auto pidsIn = [](const QString &lab) {
        QList<qint64> pids;
        for (const ProcessInfo &p : LinuxProcesses(QStringLiteral("/proc"), lab).list())
            if (p.caption == QLatin1String("labtool.exe"))
                pids << p.pid;
        return pids;
    };
    QCOMPARE(pidsIn(labA), QList<qint64>{a->processId()});
    QCOMPARE(pidsIn(labB), QList<qint64>{b->processId()});
    // The count of one, together with b still running, shows that the same name in the other lab
    // was not touched.
    QCOMPARE(LinuxProcesses(QStringLiteral("/proc"), labA).killTree(QStringLiteral("labtool.exe")), 1);
    QVERIFY(a->waitForFinished(5000));
    QCOMPARE(b->state(), QProcess::Running);
    // Off the lab the computer's whole list counts, as on a real machine.
    QVERIFY(LinuxProcesses(QStringLiteral("/proc"), QString()).killTree(QStringLiteral("labtool.exe")) >= 1);
    QVERIFY(b->waitForFinished(5000));
}

void TestProcessControl::taskKillEndsProcessTreeAndIsQuietWhenNoneRuns()
{
    RealMachine m;
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath("childtool")));
    // The child is found beside the script, whatever the working folder. "wait" keeps the parent
    // alive, so there is a parent with a child to end.
    writeScript(dir.filePath("parenttool.exe"), "\"$(dirname \"$0\")/childtool\" 300 &\nwait\n");
    m.utils->ExecuteNoWait(QStringLiteral("parenttool.exe"), QString(), dir.path(), true);
    // Both must be running before the kill. Otherwise the child's absence afterwards could mean
    // that it had not started yet.
    QTRY_VERIFY_WITH_TIMEOUT(allRunning({QStringLiteral("parenttool.exe"), QStringLiteral("childtool")}), 5000);

    // The upper-case name has to match parenttool.exe. The child has a different name, so only /T
    // can reach it.
    const auto kill = Platform::shell().execute(
        QStringLiteral("taskkill.exe"), QStringLiteral("/T /F /IM PARENTTOOL.EXE"), QString(), true);
    QVERIFY(kill);
    QCOMPARE(kill->exitCode(), 0u);
    QTRY_VERIFY_WITH_TIMEOUT(!anyRunning({QStringLiteral("parenttool.exe"), QStringLiteral("childtool")}), 5000);

    const auto none = Platform::shell().execute(
        QStringLiteral("taskkill.exe"), QStringLiteral("/T /F /IM parenttool.exe"), QString(), true);
    QVERIFY(none);
    // 128 is the code taskkill gives when no process has that name, against 0 after ending one.
    QCOMPARE(none->exitCode(), 128u);
    // the program's own convention: started without waiting, nothing reported
    QCOMPARE(m.utils->ExecuteNoWait(
                 QStringLiteral("taskkill.exe"), QStringLiteral("/T /F /IM nothing-here.exe"), QString(), true),
        999u);
}

void TestProcessControl::batchLineRunsExactlyThatProgram()
{
    RealMachine m;
    QTemporaryDir work;
    const QString toolDir = work.filePath(QStringLiteral("Rewriters/_tools & $(touch pwned1); `x` [1]"));
    // The folder name is full of characters a shell would act on. Inside the quoted path they must
    // stay ordinary characters.
    QVERIFY(QDir().mkpath(toolDir));
    const QString tool = toolDir + QStringLiteral("/show args.exe");
    // Prints one argument per line, so the output shows where the line was split.
    writeScript(tool, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    // Double quotes group words and \" gives a literal quote. Single quotes and $HOME pass through
    // unchanged. The > inside quotes is text, while the last one, outside them, sends the output
    // to out.txt in the working folder.
    const QString line = QLatin1Char('"') + tool
        + QStringLiteral(
            "\" \"a b\" \"semi;colon|pipe&amp>gt\" $HOME 'single' \"q\\\"uote\" \"$(touch pwned2)\" > out.txt");
    TrvUtils::CriaBatNoSlash(work.filePath(QStringLiteral("RgTest.bat")), line);
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("RgTest.bat"), QString(), work.path(), true), 0u);
    QCOMPARE(readAll(work.filePath(QStringLiteral("out.txt"))),
        QByteArray("a b\nsemi;colon|pipe&amp>gt\n$HOME\n'single'\nq\"uote\n$(touch pwned2)\n"));
    // These files would exist if a shell had carried out the touch commands hidden in the path and
    // in the last argument.
    QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned1"))));
    QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned2"))));
    QVERIFY(!QFile::exists(toolDir + QStringLiteral("/pwned1")));
}

void TestProcessControl::programInWorkingFolderComesBeforePath()
{
    RealMachine m;
    QTemporaryDir work;
    QTemporaryDir onPath;
    writeScript(work.filePath("tool.exe"), "echo local\n");
    writeScript(onPath.filePath("tool.exe"), "echo path\n");
    writeScript(onPath.filePath("plain"), "echo plain \"$1\"\n");
    const QByteArray oldPath = qgetenv("PATH");
    // The second folder is put in front of PATH, so its tool.exe is the first match there and
    // loses only to the working folder.
    qputenv("PATH", onPath.path().toLocal8Bit() + ':' + oldPath);
    TrvUtils::CriaBatNoSlash(work.filePath("who.bat"), QStringLiteral("tool.exe > who.txt"));
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("who.bat"), QString(), work.path(), true), 0u);
    const QByteArray first = readAll(work.filePath("who.txt"));
    // With the local copy gone the same batch file falls back to PATH. A single > replaces the
    // earlier content, so "local" does not remain.
    QFile::remove(work.filePath("tool.exe"));
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("who.bat"), QString(), work.path(), true), 0u);
    const QByteArray second = readAll(work.filePath("who.txt"));
    // "plain.exe" finds "plain" without the extension; ">>" appends
    TrvUtils::CriaBatNoSlash(work.filePath("plain.bat"), QStringLiteral("plain.exe x >> who.txt"));
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("plain.bat"), QString(), work.path(), true), 0u);
    const QByteArray third = readAll(work.filePath("who.txt"));
    // PATH is restored before the comparisons, because a failing QCOMPARE leaves the function at
    // once and later tests would inherit the change.
    qputenv("PATH", oldPath);
    QCOMPARE(first, QByteArray("local\n"));
    QCOMPARE(second, QByteArray("path\n"));
    QCOMPARE(third, QByteArray("path\nplain x\n"));
}

void TestProcessControl::batchFileNameIgnoresCase()
{
    RealMachine m;
    QTemporaryDir work;
    writeScript(work.filePath("flash_tool.exe"), "echo \"$@\" > called.txt\nexit 3\n");
    // Written as MtkRG.bat and started as mtkrg.bat, two different names on a case-sensitive file
    // system.
    TrvUtils::CriaBatNoSlash(work.filePath("MtkRG.bat"),
        QStringLiteral("flash_tool.exe -d \"DA file.bin\" -c firmware-upgrade -s \"MT6580 scatter.txt\""));
    // The batch file reports the exit code of the program it ran.
    QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("mtkrg.bat"), QString(), work.path(), true), 3u);
    QCOMPARE(
        readAll(work.filePath("called.txt")), QByteArray("-d DA file.bin -c firmware-upgrade -s MT6580 scatter.txt\n"));
}

void TestProcessControl::commandChainingIsNotRun()
{
    RealMachine m;
    QTemporaryDir work;
    writeScript(work.filePath("tool.exe"), "exit 0\n");
    // Chaining, a pipe, input redirection, a > without a file name and a second line are each
    // refused as a whole. tool.exe alone would exit with 0, so 999 shows that not even the first
    // part ran.
    for (const QString &line : {QStringLiteral("tool.exe & touch pwned"), QStringLiteral("tool.exe | touch pwned"),
             QStringLiteral("tool.exe < input.txt"), QStringLiteral("tool.exe >"),
             QStringLiteral("tool.exe\r\ntouch pwned")}) {
        TrvUtils::CriaBatNoSlash(work.filePath("chain.bat"), line);
        QCOMPARE(m.utils->ExecuteAndWait(QStringLiteral("chain.bat"), QString(), work.path(), true), 999u);
    }
    QVERIFY(!QFile::exists(work.filePath("pwned")));
}

void TestProcessControl::batchFileBytes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    // Lines end in CR LF whether the text had LF or CR LF, and the last line gets its ending
    // exactly once. An empty text gives an empty file, not an empty line.
    QTest::newRow("one line") << "adb devices > adbreturn.txt" << QByteArray("adb devices > adbreturn.txt\r\n");
    QTest::newRow("LF lines") << "select disk 1\nclean\nexit" << QByteArray("select disk 1\r\nclean\r\nexit\r\n");
    QTest::newRow("CR LF kept once") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty line inside") << "a\n\nb" << QByteArray("a\r\n\r\nb\r\n");
    // The text is stored as UTF-8, two bytes for each accented letter.
    QTest::newRow("accented, no byte-order mark") << "ação.exe" << QByteArray("a\xc3\xa7\xc3\xa3o.exe\r\n");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestProcessControl::batchFileBytes()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.bat"));
    // The longer text comes first, so leftovers would show if the second write did not replace the
    // whole file.
    TrvUtils::CriaBatNoSlash(file, QStringLiteral("an earlier, longer file content\nwith two lines"));
    TrvUtils::CriaBatNoSlash(file, command);
    QCOMPARE(readAll(file), bytes);
    // a folder that does not exist: nothing written, nothing thrown
    TrvUtils::CriaBatNoSlash(dir.filePath(QStringLiteral("no/such/folder/x.bat")), command);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/such/folder/x.bat"))));
}

// Supplies main() with a Qt application object. The .moc file is included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestProcessControl)
#include "tst_processcontrol.moc"
