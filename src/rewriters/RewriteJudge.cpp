/*
 * Turns the facts of one tick into a verdict without keeping state between calls. The judge led by
 * the tool's end lets a failed tool or a passed limit decide first, then asks for presence and
 * hands the answer to the plain judge, which holds the time rule. stillWorkingNow gathers that
 * presence from the platform and settledPresence adjusts it for a launcher still running.
 */
#include "rewriters/RewriteJudge.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "state/ProcessPresence.h"

namespace RewriteJudge {

qint64 elapsedSeconds(qint64 startTick, qint64 nowTick)
{
    // Integer division drops the remainder: 5999 ms counts as 5 s.
    return (nowTick - startTick) / 1000;
}

Verdict judge(qint64 elapsedS, bool stillWorking, const Limits &limits)
{
    // The order of the tests matters. With E = 30 and L = 600, an absent P gives FailedEarly at 29
    // s, Succeeded from 30 s to 600 s, and TimedOut at 601 s although the work has stopped.
    if (limits.earlyBandS && elapsedS < *limits.earlyBandS && !stillWorking)
        return Verdict::FailedEarly;
    if (elapsedS > limits.limitS)
        return Verdict::TimedOut;
    if (!stillWorking)
        return Verdict::Succeeded;
    return Verdict::KeepGoing;
}

// P is read at most once per judgement: a tool or device that goes while
// the judge looks must not pass the early band as present and then count
// as a success.
Verdict judge(qint64 elapsedS, const std::function<bool()> &stillWorking, const Limits &limits)
{
    std::optional<bool> p;
    const bool inEarlyBand = limits.earlyBandS && elapsedS < *limits.earlyBandS;
    if (inEarlyBand || elapsedS <= limits.limitS)
        p = stillWorking();
    // P is left unread only outside the early band and past the limit, where the verdict is
    // TimedOut either way, so the default of true decides nothing.
    return judge(elapsedS, p.value_or(true), limits);
}

bool toolFailed(const ToolEnd &tool)
{
    return tool.state == ToolEnd::State::NeverStarted || (tool.state == ToolEnd::State::Ended && tool.exitCode != 0);
}

bool toolGone(const ToolEnd &tool)
{
    return tool.state == ToolEnd::State::NeverStarted || tool.state == ToolEnd::State::Ended;
}

QString toolEndReason(const ToolEnd &tool, const QString &toolName, bool beforeDevice)
{
    switch (tool.state) {
    case ToolEnd::State::NeverStarted: return QStringLiteral("Regravador não iniciado: ") + toolName;
    case ToolEnd::State::Ended:
        // Exit code 0 needs no explanation once the device has come, but a tool that ends before
        // the device does is reported whatever its code.
        if (tool.exitCode == 0 && !beforeDevice)
            return QString();
        return QStringLiteral("Regravador encerrado%1 (%2, código %3)")
            .arg(beforeDevice ? QStringLiteral(" antes da conexão do dispositivo") : QString(), toolName)
            .arg(tool.exitCode);
    case ToolEnd::State::Unwatched:
    case ToolEnd::State::Running: break;
    }
    return QString();
}

Verdict judge(qint64 elapsedS, const ToolEnd &tool, const std::function<std::optional<bool>()> &stillWorking,
    const Limits &limits)
{
    if (toolFailed(tool))
        return Verdict::ToolFailed;
    const bool inEarlyBand = limits.earlyBandS && elapsedS < *limits.earlyBandS;
    // Testing the limit before asking for P keeps a run of failed queries from returning Unknown
    // for ever.
    if (!inEarlyBand && elapsedS > limits.limitS)
        return Verdict::TimedOut;
    const std::optional<bool> p = stillWorking();
    if (!p)
        return Verdict::Unknown;
    return judge(elapsedS, *p, limits);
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

std::optional<bool> stillWorkingNow(const FlowTable::Row &row, const QString &rewriterName)
{
    switch (row.presence) {
    case FlowTable::Presence::None: return false;
    case FlowTable::Presence::Device: return UsbDetection::tryRun(row.presenceDevice);
    // The false for the device is a filler that the Tool case does not read; this branch never
    // yields nullopt.
    case FlowTable::Presence::Tool: return stillWorking(row, rewriterName, false, Platform::processes().captions());
    }
    return false;
}

std::optional<bool> settledPresence(FlowTable::Presence kind, std::optional<bool> p, const ToolEnd &tool)
{
    // An empty p does not equal false, so an unknown answer passes through unchanged.
    if (kind == FlowTable::Presence::Tool && p == false && tool.state == ToolEnd::State::Running)
        return true;
    return p;
}

End endToAct(bool finalizouMal, bool fimRegravacao, bool abort, bool hasCancelButton)
{
    // An end already reached wins over a cancel requested before the same tick.
    if (finalizouMal)
        return End::Failure;
    if (fimRegravacao)
        return End::Success;
    if (hasCancelButton && abort)
        return End::Cancel;
    return End::None;
}

} // namespace RewriteJudge
