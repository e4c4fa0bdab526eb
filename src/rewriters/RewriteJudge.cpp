#include "rewriters/RewriteJudge.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "state/ProcessPresence.h"

namespace RewriteJudge {

qint64 elapsedSeconds(qint64 startTick, qint64 nowTick)
{
    return (nowTick - startTick) / 1000;
}

Verdict judge(qint64 elapsedS, bool stillWorking, const Limits &limits)
{
    if (limits.earlyBandS && elapsedS < *limits.earlyBandS && !stillWorking)
        return Verdict::FailedEarly;
    if (elapsedS > limits.limitS)
        return Verdict::TimedOut;
    if (!stillWorking)
        return Verdict::Succeeded;
    return Verdict::KeepGoing;
}

Verdict judge(qint64 elapsedS, const std::function<bool()> &stillWorking, const Limits &limits)
{
    if (limits.earlyBandS && elapsedS < *limits.earlyBandS && !stillWorking())
        return Verdict::FailedEarly;
    if (elapsedS > limits.limitS)
        return Verdict::TimedOut;
    if (!stillWorking())
        return Verdict::Succeeded;
    return Verdict::KeepGoing;
}

bool stillWorking(
    const FlowTable::Row &row, const QString &rewriterName, bool devicePresent, const QStringList &processCaptions)
{
    switch (row.presence) {
    case FlowTable::Presence::None: return false;
    case FlowTable::Presence::Device: return devicePresent;
    case FlowTable::Presence::Tool:
        for (const ToolName &t : row.presenceTools)
            if (ProcessPresence::isRunning(t.resolve(rewriterName), processCaptions))
                return true;
        return false;
    }
    return false;
}

bool stillWorkingNow(const FlowTable::Row &row, const QString &rewriterName)
{
    switch (row.presence) {
    case FlowTable::Presence::None: return false;
    case FlowTable::Presence::Device: return UsbDetection::run(row.presenceDevice);
    case FlowTable::Presence::Tool: return stillWorking(row, rewriterName, false, Platform::processes().captions());
    }
    return false;
}

End endToAct(bool finalizouMal, bool fimRegravacao, bool abort, bool hasCancelButton)
{
    if (finalizouMal)
        return End::Failure;
    if (fimRegravacao)
        return End::Success;
    if (hasCancelButton && abort)
        return End::Cancel;
    return End::None;
}

} // namespace RewriteJudge
