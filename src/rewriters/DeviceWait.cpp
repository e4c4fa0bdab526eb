#include "rewriters/DeviceWait.h"
#include "platform/Clock.h"

namespace DeviceWait {

std::optional<Outcome> decide(bool found, bool aborted, qint64 elapsedMs, int limitS, bool toolGone)
{
    if (aborted)
        return Outcome::Aborted;
    if (toolGone)
        return Outcome::ToolEnded;
    if (found)
        return Outcome::Found;
    if (elapsedMs / 1000 > limitS)
        return Outcome::NotFound;
    return std::nullopt;
}

Outcome wait(Clock &clock, const std::function<bool()> &deviceTest, int limitS, const Hooks &hooks)
{
    const qint64 start = clock.tickCount();
    for (;;) {
        const bool found = deviceTest();
        clock.sleep(kPollIntervalMs);
        if (hooks.pumpMessages)
            hooks.pumpMessages();
        if (const auto outcome = decide(found, hooks.aborted && hooks.aborted(), clock.tickCount() - start, limitS))
            return *outcome;
    }
}

} // namespace DeviceWait
