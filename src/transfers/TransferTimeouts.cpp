/*
 * Reads the stall limits from the settings, falling back to the built-in values, and converts them
 * from program time into the real-time limits of a request.
 */
#include "transfers/TransferTimeouts.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/AppSettings.h"
#include <algorithm>

namespace TransferTimeouts {

int noProgressLimitMs()
{
    bool ok = false;
    const qint64 seconds = AppSettings::value(NoProgressSetting, NoProgressMs / 1000).toLongLong(&ok);
    // The cap of one day is applied before multiplying, so the result, at most 86,400,000, fits an
    // int. Zero, negative or unreadable values give the default.
    return ok && seconds > 0 ? static_cast<int>(std::min<qint64>(seconds, 24 * 3600) * 1000) : NoProgressMs;
}

qint64 lowSpeedBytesPerSecond()
{
    bool ok = false;
    const qint64 v = AppSettings::value(LowSpeedSetting, LowSpeedBytesPerSecond).toLongLong(&ok);
    // Zero is accepted here, unlike in the two time settings, because setLowSpeed takes it as
    // switching the check off.
    return ok && v >= 0 ? v : LowSpeedBytesPerSecond;
}

int lowSpeedWindowMs()
{
    bool ok = false;
    const qint64 seconds = AppSettings::value(LowSpeedWindowSetting, LowSpeedWindowMs / 1000).toLongLong(&ok);
    return ok && seconds > 0 ? static_cast<int>(std::min<qint64>(seconds, 24 * 3600) * 1000) : LowSpeedWindowMs;
}

void setLowSpeed(Http::Request &request, qint64 bytesPerSecond, int windowMs)
{
    if (bytesPerSecond <= 0 || windowMs <= 0) {
        request.lowSpeedBytes = 0;
        request.lowSpeedWindowMs = 0;
        return;
    }
    // The window is program time (shorter under a scaled clock); the speed
    // is the network's, so the bytes it asks for follow the real window.
    request.lowSpeedWindowMs = realMs(windowMs);
    // Needs the real window set just above: 1000 bytes per second over 30000 ms asks for 30000
    // bytes, over 3000 ms for 3000.
    request.lowSpeedBytes = bytesPerSecond * request.lowSpeedWindowMs / 1000;
}

int realMs(int programMs)
{
    // The floor of one second holds however much the clock shortens the interval.
    return std::max(1000, Platform::clock().timerInterval(programMs));
}

} // namespace TransferTimeouts
