#pragma once

// How long any transfer waits, in one place. Values are program time and go
// through the platform clock, so tests with a scaled clock wait less; stalls
// are noticed about once a second, so nothing goes below one second.
namespace TransferTimeouts {

constexpr int ConnectMs = 15000;  // to open a connection
constexpr int StallMs = 30000;    // without a single byte arriving
constexpr int RetryPauseMs = 1000; // between two tries of a segment

// Real milliseconds for libcurl.
int realMs(int programMs);

} // namespace TransferTimeouts
