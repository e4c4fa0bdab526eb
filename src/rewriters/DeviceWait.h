#pragma once
#include <QtGlobal>
#include <functional>
#include <optional>

class Clock;

// The wait for the device in its download mode: the device test every
// 500 ms of program time, window messages run between polls.
namespace DeviceWait {

constexpr int kPollIntervalMs = 500;

enum class Outcome {
    Found,
    Aborted,
    NotFound,
    ToolEnded, // the tool, started before the wait, ended (or never started) first
};

struct Hooks {
    std::function<void()> pumpMessages;
    std::function<bool()> aborted; // FlagAbort of screens with a cancel button
};

// The decision after one poll (and its 500 ms): a cancel first, then a
// tool that is gone (nothing would write on the device any more), then the
// device found, then the limit passed (more than `limitS` whole seconds
// since the start); nullopt: poll again.
std::optional<Outcome> decide(bool found, bool aborted, qint64 elapsedMs, int limitS, bool toolGone = false);

// Repeats: test, sleep 500 ms, let messages run; stops when the test found
// the device, when aborted, or when more than `limitS` whole seconds have
// passed since the start. A cancel wins over a device found at the same poll.
Outcome wait(Clock &clock, const std::function<bool()> &deviceTest, int limitS, const Hooks &hooks = {});

} // namespace DeviceWait
