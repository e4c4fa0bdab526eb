#include "shell/ServiceSeams.h"

ServiceSeams &seams()
{
    static ServiceSeams s;
    return s;
}

std::vector<HookBase *> ServiceSeams::All()
{
    return {&ShowClientFeedback, &WarningBattery, &PredownloadImagemsDeProduto, &ShowCustomizationChoice,
        &DetectaPendriver816gb, &DetectaPendriveTelas, &IsUsb16gbPlus, &ShowAutoFlash, &SetInfoKickRewriterProcess};
}

void ServiceSeams::Reset()
{
    for (HookBase *h : All())
        h->unwire();
}
