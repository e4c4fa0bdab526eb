/*
 * Starts real programs through the Linux child process and checks their output, exit codes, failed
 * starts and forced ends. Most tests go through follow(), which connects the signals, starts the
 * child, turns an event loop until it finishes or fails, and returns what was collected as an
 * Outcome. Signals arrive while the thread's loop turns, so the tests that do not use follow() run
 * a loop or wait on a condition themselves. The children are small shell scripts built by shell().
 */
#include "platform/ChildProcess.h"
#include "platform/linux/LinuxChildProcess.h"
#include "platform/linux/LinuxShell.h"
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using Channel = ChildProcess::Channel;

namespace {
// What a child left behind when it finished, read in the finished() slot:
// everything it printed must be there by then.
struct Outcome {
    QList<QByteArray> outLines;
    QList<QByteArray> errLines;
    // Output after the last line feed, which the line reads leave behind.
    QByteArray outRest;
    // Stays -1 if finished() never came, a value no exit code can have.
    int exitCode = -1;
    int outputSignals = 0;
    bool failed = false;
};

// Starts a child on the calling thread and turns its loop until it ends.
Outcome follow(ChildProcess &child, const ChildProcess::Request &request)
{
    Outcome o;
    QEventLoop loop;
    // The loop is the context of these connections, so they end with it and cannot touch the
    // locals after the return.
    QObject::connect(&child, &ChildProcess::outputReady, &loop, [&] { ++o.outputSignals; });
    QObject::connect(&child, &ChildProcess::failedToStart, &loop, [&] {
        o.failed = true;
        loop.quit();
    });
    QObject::connect(&child, &ChildProcess::finished, &loop, [&](int code) {
        o.exitCode = code;
        // Whole lines are taken first; readAll() would swallow them and leave only one block.
        while (child.canReadLine(Channel::Output))
            o.outLines << child.readLine(Channel::Output);
        while (child.canReadLine(Channel::Error))
            o.errLines << child.readLine(Channel::Error);
        o.outRest = child.readAll(Channel::Output);
        loop.quit();
    });
    child.start(request);
    // A failure can be signalled inside start(), when quit() has no running loop to stop. Entering
    // the loop after that would wait forever.
    if (!o.failed)
        loop.exec();
    return o;
}

ChildProcess::Request shell(const QString &script, bool merge = false, const QStringList &extra = {})
{
    // After -c and the script, sh takes the next argument as $0. The added "sh" fills that place,
    // so the extra arguments begin at $1.
    return {QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + extra,
        QString(), merge};
}
} // namespace

// Programs started and followed without waiting: their output by channel,
// line or byte, their exit code, a start that fails, and ending them.
class TestChildProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outputAndExitCode_data();
    void outputAndExitCode();
    void everythingPrintedIsThereAtTheEndAndReadsInPieces();
    void runsInTheGivenFolderInItsOwnSession();
    void startThatFails_data();
    void startThatFails();
    void killEndsItAndSaysHow();
    void droppingARunningChildEndsIt();
    void followedOnAWorkerThread();
};

void TestChildProcess::outputAndExitCode_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QList<QByteArray>>("outLines");
    QTest::addColumn<QList<QByteArray>>("errLines");
    QTest::addColumn<QByteArray>("outRest");
    QTest::addColumn<int>("exitCode");
    const QString both = QStringLiteral("echo one; echo two >&2; echo three; exit 3");
    QTest::newRow("channels apart") << both << QStringList() << false << QList<QByteArray>{"one", "three"}
                                    << QList<QByteArray>{"two"} << QByteArray() << 3;
    // Merged, the error line keeps its place between the two output lines, and the error channel
    // stays empty.
    QTest::newRow("channels merged") << both << QStringList() << true << QList<QByteArray>{"one", "two", "three"}
                                     << QList<QByteArray>() << QByteArray() << 3;
    // The carriage return before a line feed is removed and an empty line is kept. The "c" has no
    // line feed, so it is not a line but the rest.
    QTest::newRow("last line without line feed, carriage returns")
        << QStringLiteral("printf 'a\\r\\nb\\n\\nc'") << QStringList() << false << QList<QByteArray>{"a", "b", ""}
        << QList<QByteArray>() << QByteArray("c") << 0;
    // printf repeats its format for each argument, giving one line apiece. The empty argument must
    // survive, and $HOME must arrive as text, not expanded.
    QTest::newRow("arguments stay whole")
        << QStringLiteral("printf '%s\\n' \"$@\"") << QStringList{"a b", "", "c\"d", "$HOME"} << false
        << QList<QByteArray>{"a b", "", "c\"d", "$HOME"} << QList<QByteArray>() << QByteArray() << 0;
    // Standard input is empty: a program that reads it ends at once.
    QTest::newRow("empty input") << QStringLiteral("cat; echo done") << QStringList() << false
                                 << QList<QByteArray>{"done"} << QList<QByteArray>() << QByteArray() << 0;
    // 255 is the highest exit code a program can return on Linux.
    QTest::newRow("silent, exit code") << QStringLiteral("exit 255") << QStringList() << false << QList<QByteArray>()
                                       << QList<QByteArray>() << QByteArray() << 255;
}

void TestChildProcess::outputAndExitCode()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(bool, merge);
    LinuxShell shellBackend;
    // Taken from the shell backend, so the object it hands out is exercised through the common
    // interface.
    const std::unique_ptr<ChildProcess> child = shellBackend.newChildProcess();
    const Outcome o = follow(*child, shell(script, merge, arguments));
    QVERIFY(!o.failed);
    QTEST(o.outLines, "outLines");
    QTEST(o.errLines, "errLines");
    QTEST(o.outRest, "outRest");
    QTEST(o.exitCode, "exitCode");
    QVERIFY(!child->running());
    // The signal must come when something was printed, and must not come for the silent row.
    QCOMPARE(o.outputSignals > 0, !o.outLines.isEmpty() || !o.errLines.isEmpty() || !o.outRest.isEmpty());
}

void TestChildProcess::everythingPrintedIsThereAtTheEndAndReadsInPieces()
{
    // More than a pipe holds: the child blocks until it is read, and what
    // is left when it ends is still handed over before finished().
    LinuxChildProcess child;
    QByteArray all;
    qint64 atEnd = -1;
    QEventLoop loop;
    // The count is taken inside the slot, since it must already be complete when finished() is
    // emitted.
    connect(&child, &ChildProcess::finished, &loop, [&] {
        atEnd = child.bytesAvailable(Channel::Output);
        loop.quit();
    });
    // Zero bytes turned into x give 300001 characters without a line feed, several times the usual
    // 64 KiB of a Linux pipe.
    child.start(shell(QStringLiteral("head -c 300001 /dev/zero | tr '\\0' x")));
    loop.exec();
    QCOMPARE(atEnd, 300001);
    // A read takes at most what was asked for and leaves the rest, here 297601 bytes.
    QCOMPARE(child.read(Channel::Output, 2400).size(), 2400);
    QCOMPARE(child.bytesAvailable(Channel::Output), 300001 - 2400);
    // Asking for nothing returns nothing and consumes nothing.
    QCOMPARE(child.read(Channel::Output, 0), QByteArray());
    // Asking for more than is there returns what is left, without waiting.
    all = child.read(Channel::Output, 1000000);
    QCOMPARE(all, QByteArray(300001 - 2400, 'x'));
    QCOMPARE(child.bytesAvailable(Channel::Output), 0);
    QCOMPARE(child.readLine(Channel::Output), QByteArray());
}

void TestChildProcess::runsInTheGivenFolderInItsOwnSession()
{
    QTemporaryDir dir;
    LinuxChildProcess child;
    // The sixth field of the stat file is the session number. It equals the process number only
    // when the process leads its own session.
    ChildProcess::Request r = shell(QStringLiteral("pwd; echo $$; cut -d' ' -f6 /proc/$$/stat"));
    r.workingDir = dir.path();
    const Outcome o = follow(child, r);
    QCOMPARE(o.outLines.size(), 3);
    // Both paths are resolved first, as the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(
        QFileInfo(QString::fromUtf8(o.outLines[0])).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    // Its session is its own: a terminal's Ctrl+C does not reach it.
    QCOMPARE(o.outLines[2], o.outLines[1]);
}

void TestChildProcess::startThatFails_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("workingDir");
    QTest::newRow("no such program") << QStringLiteral("/nonexistent/CmdDloader.exe") << QString();
    QTest::newRow("not on PATH") << QStringLiteral("restovo-no-such-tool") << QString();
    QTest::newRow("not executable") << QStringLiteral("/etc/passwd") << QString();
    // The program itself exists; a missing folder must count as a failed start, not as a child
    // that ran and returned an error.
    QTest::newRow("no such folder") << QStringLiteral("/bin/true") << QStringLiteral("/nonexistent/folder");
}

void TestChildProcess::startThatFails()
{
    QFETCH(QString, program);
    QFETCH(QString, workingDir);
    LinuxChildProcess child;
    // The spies are attached before the start, so a signal emitted during it is counted too.
    QSignalSpy started(&child, &ChildProcess::started);
    QSignalSpy finished(&child, &ChildProcess::finished);
    const Outcome o = follow(child, {program, {}, workingDir, true});
    QVERIFY(o.failed);
    QVERIFY(!child.running());
    // Nothing else follows a failed start.
    QTest::qWait(50);
    QCOMPARE(started.count(), 0);
    QCOMPARE(finished.count(), 0);
}

void TestChildProcess::killEndsItAndSaysHow()
{
    LinuxChildProcess child;
    QSignalSpy started(&child, &ChildProcess::started);
    QSignalSpy finished(&child, &ChildProcess::finished);
    // exec puts sleep in the shell's place, so the kill reaches the sleeper itself. Its 60 seconds
    // are far longer than the waits below, so ending in time proves the kill worked.
    child.start(shell(QStringLiteral("echo up; exec sleep 60")));
    QVERIFY(QTest::qWaitFor([&] { return child.canReadLine(Channel::Output); }, 10000));
    QCOMPARE(started.count(), 1);
    QVERIFY(child.running());
    child.kill();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    // Signal 9 is reported as 137, following the shell's habit of adding 128 to the signal number.
    QCOMPARE(finished.at(0).at(0).toInt(), 128 + 9);
    QVERIFY(!child.running());
    // What was printed before the kill can still be read afterwards.
    QCOMPARE(child.readLine(Channel::Output), QByteArray("up"));
    child.kill(); // nothing left to end
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

void TestChildProcess::droppingARunningChildEndsIt()
{
    auto child = std::make_unique<LinuxChildProcess>();
    child->start(shell(QStringLiteral("echo $$; exec sleep 60")));
    QVERIFY(QTest::qWaitFor([&] { return child->canReadLine(Channel::Output); }, 10000));
    // exec keeps the process number, so the one printed by the shell is still that of sleep. The
    // line comes without its line feed and completes the path directly.
    const QString proc = QStringLiteral("/proc/") + QString::fromUtf8(child->readLine(Channel::Output));
    QVERIFY(QFileInfo::exists(proc));
    // The entry under /proc must be gone as soon as this returns, so the destructor has to both
    // end the child and wait for it. No event loop turns in between.
    child.reset();
    // Ended and reaped: no zombie is left.
    QVERIFY(!QFileInfo::exists(proc));
}

void TestChildProcess::followedOnAWorkerThread()
{
    Outcome o;
    bool onWorker = false;
    // The child is created inside the thread so that it belongs there, and follow() turns that
    // thread's loop. The results are read only after the thread has finished, so the two threads
    // do not touch them at once.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        LinuxChildProcess child;
        onWorker = child.thread() == QThread::currentThread();
        o = follow(child, shell(QStringLiteral("for i in 1 2 3; do echo line $i; sleep 0.05; done; exit 7")));
    }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 30000));
    QVERIFY(onWorker);
    QCOMPARE(o.outLines, (QList<QByteArray>{"line 1", "line 2", "line 3"}));
    QCOMPARE(o.exitCode, 7);
    // Output may be announced together or piece by piece, so only one signal is certain.
    QVERIFY(o.outputSignals >= 1);
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
