#pragma once
#include <QtGlobal>
#include <optional>

// The wait for the device in its download mode: the device test every
// 500 ms of program time, from the flow screen's timer.
namespace DeviceWait {

constexpr int kPollIntervalMs = 500;

enum class Outcome {
    Found,
    Aborted,
    NotFound,
    ToolEnded, // the tool, started before the wait, ended (or never started) first
};

// The decision after one poll (and its 500 ms): a cancel first, then a
// tool that is gone (nothing would write on the device any more), then the
// device found, then the limit passed (more than `limitS` whole seconds
// since the start); nullopt: poll again.
std::optional<Outcome> decide(bool found, bool aborted, qint64 elapsedMs, int limitS, bool toolGone = false);

} // namespace DeviceWait
