#pragma once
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

// Real milliseconds for libcurl.
int realMs(int programMs);

} // namespace TransferTimeouts
