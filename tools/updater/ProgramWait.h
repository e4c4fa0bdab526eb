#pragma once
#include <QtGlobal>

class Clock;
class Processes;

// Waiting for the program to end before its files are replaced.
namespace ProgramWait {

// How often the process list is read (program time).
constexpr int kPollMs = 200;

// True once no process with this id is running (at once for pid 0); false
// when it still runs after timeoutMs.
bool untilEnded(Processes &processes, Clock &clock, qint64 pid, qint64 timeoutMs);

} // namespace ProgramWait
