/*
 * Holds the program's single table of flow hooks, created on first use, and lets callers run or
 * unwire them.
 */
#include "recovery/FlowEntryPoints.h"

FlowEntryPoints &flowEntryPoints()
{
    static FlowEntryPoints table;
    return table;
}

std::vector<HookBase *> FlowEntryPoints::All()
{
    // A new hook must be listed here too, or Reset would leave it wired.
    return {&AllwinnerStep1, &RockchipStep1, &MtkStep1, &IntelStep1, &Win10MediaStep1, &TelasStep1, &SpreadstrumGetPort,
        &SpreadstrumDisconect, &SpreadstrumRewriter, &SpdtRewriteThread, &QualcommGetPort, &QualCommRewriter,
        &DetectaPendriveWin10, &DetectaPendriveTelas, &ReturnDaBinMtk, &IsAnyBelconnected};
}

void FlowEntryPoints::Reset()
{
    for (HookBase *h : All())
        h->unwire();
}

bool runEntry(const Hook<void()> &entry)
{
    entry();
    return entry.wired();
}
