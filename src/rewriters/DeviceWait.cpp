#include "rewriters/DeviceWait.h"

namespace DeviceWait {

// Turns one poll's readings into an outcome; the order of the tests sets which reading wins.
std::optional<Outcome> decide(bool found, bool aborted, qint64 elapsedMs, int limitS, bool toolGone)
{
    if (aborted)
        return Outcome::Aborted;
    if (toolGone)
        return Outcome::ToolEnded;
    if (found)
        return Outcome::Found;
    // With a limit of 1200, 1200999 ms still polls; 1201000 ms ends the wait.
    if (elapsedMs / 1000 > limitS)
        return Outcome::NotFound;
    return std::nullopt;
}

} // namespace DeviceWait
