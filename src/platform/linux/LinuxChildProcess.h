#pragma once
#include "platform/ChildProcess.h"
#include <QProcess>

// A child followed through Qt's process watcher: no shell, an exact argument
// vector, its own session (so a terminal's Ctrl+C does not reach it),
// standard input from /dev/null.
class LinuxChildProcess : public ChildProcess {
    Q_OBJECT
public:
    LinuxChildProcess();
    ~LinuxChildProcess() override;
    void start(const Request &request) override;
    void kill() override;
    bool running() const override;

private:
    void drain();
    void ended(int exitCode, QProcess::ExitStatus status);

    QProcess m_process;
};
