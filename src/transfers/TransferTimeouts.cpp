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
    return ok && seconds > 0 ? static_cast<int>(std::min<qint64>(seconds, 24 * 3600) * 1000) : NoProgressMs;
}

int realMs(int programMs)
{
    return std::max(1000, Platform::clock().timerInterval(programMs));
}

} // namespace TransferTimeouts
