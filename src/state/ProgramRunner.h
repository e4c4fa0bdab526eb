#pragma once
#include <QString>
#include <functional>

class Shell;
class Clock;

// Starting external programs and waiting for them without blocking the window thread.
namespace ProgramRunner {

// No exit code: the program could not be started, or has not ended.
constexpr quint32 kNoExitCode = 999;
// How often a waited-for program is checked (program time).
constexpr int kCheckIntervalMs = 1000;

struct Hooks {
    std::function<bool()> terminating;
};

// Starts the program and checks it every second (the first check after the
// first second) from a timer, window events running in between; returns its exit
// code, or kNoExitCode when it could not start or the application began
// terminating before it ended.
quint32 executeAndWait(Shell &shell, Clock &clock, const Hooks &hooks, const QString &fileName,
    const QString &parameters, const QString &workingDir, bool hide);

// Starts the program and returns at once: always kNoExitCode.
quint32 executeNoWait(
    Shell &shell, const QString &fileName, const QString &parameters, const QString &workingDir, bool hide);

} // namespace ProgramRunner
