/*
 * Holds the hooks in one static object, built on the first seams() call.
 */
#include "shell/ServiceSeams.h"

ServiceSeams &seams()
{
    static ServiceSeams s;
    return s;
}

std::vector<HookBase *> ServiceSeams::All()
{
    // A hook left out of this list would stay wired after Reset().
    return {&ShowClientFeedback, &PredownloadImagemsDeProduto, &SetInfoKickRewriterProcess};
}

void ServiceSeams::Reset()
{
    for (HookBase *h : All())
        h->unwire();
}
