#include "state/ProgramRunner.h"
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include <QTimer>

namespace ProgramRunner {

quint32 executeAndWait(Shell &shell, Clock &clock, const Hooks &hooks, const QString &fileName,
    const QString &parameters, const QString &workingDir, bool hide)
{
    const auto process = shell.execute(fileName, parameters, workingDir, hide);
    if (!process)
        return kNoExitCode;
    quint32 code = kNoExitCode;
    QTimer check;
    // A coarse timer may fire a little early; a check never comes sooner
    // than its interval.
    check.setTimerType(Qt::PreciseTimer);
    const int realMs = clock.timerInterval(kCheckIntervalMs);
    // Window events run between the checks: the wait is a timer, not a sleep.
    BackgroundCall::waitUntilDone([&](const std::function<void()> &done) {
        QObject::connect(&check, &QTimer::timeout, [&, done] {
            // A clock without real time (tests) moves by the check's length.
            if (realMs <= 0)
                clock.sleep(kCheckIntervalMs);
            const quint32 now = process->exitCode();
            if (now != ShellProcess::kStillActive)
                code = now;
            if (now != ShellProcess::kStillActive || (hooks.terminating && hooks.terminating()))
                done();
        });
        check.start(realMs);
    });
    return code;
}

quint32 executeNoWait(
    Shell &shell, const QString &fileName, const QString &parameters, const QString &workingDir, bool hide)
{
    shell.execute(fileName, parameters, workingDir, hide);
    return kNoExitCode;
}

} // namespace ProgramRunner
