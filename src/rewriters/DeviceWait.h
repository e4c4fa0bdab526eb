#pragma once
#include <functional>

class Clock;

// The wait for the device in its download mode: the device test every
// 500 ms of program time, window messages run between polls.
namespace DeviceWait {

constexpr int kPollIntervalMs = 500;

enum class Outcome { Found, Aborted, NotFound };

struct Hooks {
    std::function<void()> pumpMessages;
    std::function<bool()> aborted; // FlagAbort of screens with a cancel button
};

// Repeats: test, sleep 500 ms, let messages run; stops when the test found
// the device, when aborted, or when more than `limitS` whole seconds have
// passed since the start. A cancel wins over a device found at the same poll.
Outcome wait(Clock &clock, const std::function<bool()> &deviceTest, int limitS, const Hooks &hooks = {});

} // namespace DeviceWait
