/*
 * Polls the process list for one id until it is gone or a deadline passes.
 */
#include "ProgramWait.h"
#include "platform/Clock.h"
#include "platform/Processes.h"

namespace ProgramWait {

static bool isRunning(Processes &processes, qint64 pid)
{
    for (const ProcessInfo &p : processes.list())
        if (p.pid == pid)
            return true;
    return false;
}

bool untilEnded(Processes &processes, Clock &clock, qint64 pid, qint64 timeoutMs)
{
    if (pid <= 0)
        return true;
    const qint64 deadline = clock.tickCount() + timeoutMs;
    for (;;) {
        if (!isRunning(processes, pid))
            return true;
        // Tested after the list is read, so a timeout of 0 still gets one look and reports a
        // program that has already ended.
        if (clock.tickCount() >= deadline)
            return false;
        clock.sleep(kPollMs);
    }
}

} // namespace ProgramWait
