/*
 * Adapts the shared Qt child process to Linux at two points: just before the program starts and
 * when its exit code is reported.
 */
#include "platform/linux/LinuxChildProcess.h"
#include <unistd.h>

void LinuxChildProcess::prepare(QProcess &process)
{
    // Qt runs this in the child after fork and before exec, so just async-signal-safe calls such
    // as setsid() belong here.
    process.setChildProcessModifier([] { ::setsid(); });
}

int LinuxChildProcess::reportedExitCode(int exitCode, QProcess::ExitStatus status) const
{
    // After a crash exit, QProcess gives the signal's number as exit code: SIGKILL (9) is reported
    // as 137.
    return status == QProcess::CrashExit ? 128 + exitCode : exitCode;
}
