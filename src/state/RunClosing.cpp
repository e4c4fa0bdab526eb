/*
 * Answers by priority: an ending run outranks a background wait, which outranks a service under
 * way.
 */
#include "state/RunClosing.h"

namespace RunClosing {

MainClose mainWindowClose(bool waiting, bool runEnded, bool inService)
{
    if (runEnded)
        return MainClose::AlreadyEnding;
    if (waiting)
        return MainClose::Ignore;
    return inService ? MainClose::AskThenAbandon : MainClose::EndRun;
}

} // namespace RunClosing
