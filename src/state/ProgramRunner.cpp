#include "state/ProgramRunner.h"
#include "platform/Clock.h"
#include "platform/Shell.h"

namespace ProgramRunner {

quint32 executeAndWait(Shell &shell, Clock &clock, const Hooks &hooks, const QString &fileName,
    const QString &parameters, const QString &workingDir, bool hide)
{
    const auto process = shell.execute(fileName, parameters, workingDir, hide);
    if (!process)
        return kNoExitCode;
    auto terminating = [&] { return hooks.terminating && hooks.terminating(); };
    for (;;) {
        for (int waited = 0; waited < kCheckIntervalMs; waited += kPumpIntervalMs) {
            clock.sleep(kPumpIntervalMs);
            if (hooks.pumpMessages)
                hooks.pumpMessages();
        }
        const quint32 code = process->exitCode();
        if (code != ShellProcess::kStillActive)
            return code;
        if (terminating())
            return kNoExitCode;
    }
}

quint32 executeNoWait(
    Shell &shell, const QString &fileName, const QString &parameters, const QString &workingDir, bool hide)
{
    shell.execute(fileName, parameters, workingDir, hide);
    return kNoExitCode;
}

} // namespace ProgramRunner
