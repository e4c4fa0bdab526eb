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
    ToolFailed, // the tool never started or ended with a failure status
    Unknown, // P could not be read (a failed device query): this tick is skipped
};

// What the program knows of the tool it started itself.
struct ToolEnd {
    enum class State {
        Unwatched, // no tool of ours to watch (not started yet, or started by another tool)
        Running,
        NeverStarted, // the start failed (program missing, command file unreadable)
        Ended,
    };
    State state = State::Unwatched;
    quint32 exitCode = 0; // State::Ended
};

// The tool's own end says the run failed: it never started, or it ended
// with a non-zero status (a refused command line, its own failure).
bool toolFailed(const ToolEnd &tool);
// Nothing of ours will write any more: the tool never started or has ended.
bool toolGone(const ToolEnd &tool);
// The operation-log line that says why the tool ended the run; empty when
// it did not. `beforeDevice`: it ended while the device was still awaited.
QString toolEndReason(const ToolEnd &tool, const QString &toolName, bool beforeDevice);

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

// The rule above, led by what the program knows of its tool: a tool that
// failed ends the run whatever the band; a P that cannot be read (nullopt)
// skips the tick unless the limit has passed, so repeated failures to read
// it end at the limit.
Verdict judge(qint64 elapsedS, const ToolEnd &tool, const std::function<std::optional<bool>()> &stillWorking,
    const Limits &limits);

inline bool isFailure(Verdict v)
{
    return v == Verdict::FailedEarly || v == Verdict::TimedOut || v == Verdict::ToolFailed;
}

// The presence test P of a flow over gathered facts: the flow's device on
// USB (Presence::Device) or one of its tools among the running processes'
// captions (Presence::Tool; the name, upper-cased, anywhere in the
// upper-cased captions).
bool stillWorking(
    const FlowTable::Row &row, const QString &rewriterName, bool devicePresent, const QStringList &processCaptions);
// The same, gathered afresh from the platform: one device query or one
// process list per call; nullopt when the device query failed (unknown,
// not absent).
std::optional<bool> stillWorkingNow(const FlowTable::Row &row, const QString &rewriterName);

// P settled by what the program knows of the tool it started: when P looks
// for the tool among the running processes, the list can be taken after the
// tool ended but before its launcher (the command file) did, so a launcher
// of ours still running counts as working and its exit status is read at the
// next tick. Device presence is left as it is.
std::optional<bool> settledPresence(FlowTable::Presence kind, std::optional<bool> p, const ToolEnd &tool);

// What the countdown tick does after moving the bar: failure first, then
// success, then (screens with a cancel button) cancel; None goes on.
enum class End { None, Failure, Success, Cancel };
End endToAct(bool finalizouMal, bool fimRegravacao, bool abort, bool hasCancelButton);

} // namespace RewriteJudge
