#include "transfers/TransferTimeouts.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include <algorithm>

namespace TransferTimeouts {

int realMs(int programMs)
{
    return std::max(1000, Platform::clock().timerInterval(programMs));
}

} // namespace TransferTimeouts
