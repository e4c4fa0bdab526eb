#include "rewriters/DeviceWait.h"
#include "platform/Clock.h"

namespace DeviceWait {

Outcome wait(Clock &clock, const std::function<bool()> &deviceTest, int limitS, const Hooks &hooks)
{
    const qint64 start = clock.tickCount();
    for (;;) {
        const bool found = deviceTest();
        clock.sleep(kPollIntervalMs);
        if (hooks.pumpMessages)
            hooks.pumpMessages();
        if (hooks.aborted && hooks.aborted())
            return Outcome::Aborted;
        if (found)
            return Outcome::Found;
        if ((clock.tickCount() - start) / 1000 > limitS)
            return Outcome::NotFound;
    }
}

} // namespace DeviceWait
