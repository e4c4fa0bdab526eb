#pragma once
#include "platform/Shell.h"
#include <QStringList>
#include <sys/types.h>

// A child started with posix_spawn: no shell, an exact argument vector, its
// own session (so a terminal's Ctrl+C does not reach it), standard input
// from /dev/null, standard output and error optionally to files.
class SpawnedProcess : public ShellProcess {
public:
    struct Request {
        QString program; // full path
        QStringList arguments; // argv, program name first
        QString workingDir; // empty: ours
        QString stdoutFile; // relative names are in workingDir
        bool appendStdout = false;
        QString stderrFile;
        bool stderrToStdout = false;
    };
    // nullptr when the program cannot be started.
    static std::unique_ptr<SpawnedProcess> start(const Request &request);
    ~SpawnedProcess() override;
    quint32 exitCode() override;
    pid_t pid() const { return m_pid; }

private:
    explicit SpawnedProcess(pid_t pid) : m_pid(pid) { }
    pid_t m_pid;
    bool m_reaped = false;
    quint32 m_exitCode = kStillActive;
};

// A program that already ended (built-in commands).
class FinishedProcess : public ShellProcess {
public:
    explicit FinishedProcess(quint32 code) : m_code(code) { }
    quint32 exitCode() override { return m_code; }

private:
    quint32 m_code;
};
