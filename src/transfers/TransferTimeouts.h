#pragma once
#include "platform/Http.h"
#include <QString>

// How long any transfer waits, in one place. Values are program time and go
// through the platform clock, so tests with a scaled clock wait less; stalls
// are noticed about once a second, so nothing goes below one second.
namespace TransferTimeouts {

constexpr int ConnectMs = 15000; // to open a connection
constexpr int StallMs = 30000; // without a single byte arriving, per try
constexpr int RetryPauseMs = 1000; // between two tries of a segment
// A whole download without a single new byte for this long fails, however
// many tries are left. Changed with the setting below (seconds).
constexpr int NoProgressMs = 60000;
inline const QString NoProgressSetting = QStringLiteral("transfers/noProgressSeconds");

// The no-progress limit in program milliseconds: the setting when it holds
// a positive number of seconds, else NoProgressMs.
int noProgressLimitMs();

// Lowest speed of one try (one connection): fewer than LowSpeedBytesPerSecond
// on average over LowSpeedWindowMs ends the try, like curl's low-speed limit
// (a server that sends a byte now and then never looks stalled). Changed with
// the settings below; 0 bytes per second turns the rule off.
constexpr qint64 LowSpeedBytesPerSecond = 1024;
constexpr int LowSpeedWindowMs = 60000;
inline const QString LowSpeedSetting = QStringLiteral("transfers/lowSpeedBytesPerSecond");
inline const QString LowSpeedWindowSetting = QStringLiteral("transfers/lowSpeedSeconds");

// The settings, or the defaults when they hold no number (the speed) or no
// positive number (the window, program milliseconds).
qint64 lowSpeedBytesPerSecond();
int lowSpeedWindowMs();

// Sets a request's low-speed limit from a speed in bytes per (real) second
// and a window in program time.
void setLowSpeed(Http::Request &request, qint64 bytesPerSecond, int windowMs);

// Real milliseconds for libcurl.
int realMs(int programMs);

} // namespace TransferTimeouts
