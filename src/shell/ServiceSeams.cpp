#include "shell/ServiceSeams.h"

ServiceSeams &seams()
{
    static ServiceSeams s;
    return s;
}

std::vector<HookBase *> ServiceSeams::All()
{
    return {&ShowClientFeedback, &WarningBattery, &PredownloadImagemsDeProduto, &DetectNotebookRunning, &SetProtocolo,
        &SetUltimaAcao, &SetLog, &ShowCustomizationChoice, &DetectaPendriver816gb, &DetectaPendriveTelas,
        &IsWin10LargeMediaModel, &IsUsb16gbPlus, &IsCollectionPointMode, &CheckIfAutoFlash, &ShowAutoFlash,
        &SetInfoKickRewriterProcess};
}

void ServiceSeams::Reset()
{
    for (HookBase *h : All())
        h->unwire();
}
