#pragma once
#include "rewriters/FlowTable.h"
#include <QStringList>
#include <functional>
#include <optional>

class Wmi;

// The judge of the writing phase (every 5000 ms) and the countdown tick
// that acts on its decision (every 1000 ms), as pure functions of the facts
// gathered at the tick.
namespace RewriteJudge {

constexpr int kJudgeIntervalMs = 5000;
constexpr int kTickIntervalMs = 1000;

struct Limits {
    std::optional<int> earlyBandS; // E; none: no early band
    int limitS = 0; // L
};

enum class Verdict {
    KeepGoing, // judge again at the next tick
    FailedEarly, // the device or tool went away within the early band
    TimedOut, // still busy after the limit
    Succeeded, // went away after the early band, within the limit
};

// Whole seconds from `startTick` to `nowTick` (the tick counter, ms).
qint64 elapsedSeconds(qint64 startTick, qint64 nowTick);

// e whole seconds into the writing phase, P (`stillWorking`) the presence
// test taken once for this tick:
//   e < E and not P -> FailedEarly; else e > L -> TimedOut;
//   else not P -> Succeeded; else KeepGoing.
Verdict judge(qint64 elapsedS, bool stillWorking, const Limits &limits);
// The same rule with P asked afresh at each step that needs it, as the
// screens' judge does: a tick may ask it twice and get two answers.
Verdict judge(qint64 elapsedS, const std::function<bool()> &stillWorking, const Limits &limits);

inline bool isFailure(Verdict v)
{
    return v == Verdict::FailedEarly || v == Verdict::TimedOut;
}

// The presence test P of a flow over gathered facts: the flow's device on
// USB (Presence::Device) or one of its tools among the running processes'
// captions (Presence::Tool; the name, upper-cased, anywhere in the
// upper-cased captions).
bool stillWorking(
    const FlowTable::Row &row, const QString &rewriterName, bool devicePresent, const QStringList &processCaptions);
// The same, gathered afresh from the platform: one device query or one
// process list per call.
bool stillWorkingNow(const FlowTable::Row &row, const QString &rewriterName);

// What the countdown tick does after moving the bar: failure first, then
// success, then (screens with a cancel button) cancel; None goes on.
enum class End { None, Failure, Success, Cancel };
End endToAct(bool finalizouMal, bool fimRegravacao, bool abort, bool hasCancelButton);

} // namespace RewriteJudge
