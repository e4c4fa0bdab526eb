#pragma once
#include "platform/ChildProcess.h"
#include <QProcess>

// A child followed through Qt's process watcher: no shell, an exact argument
// vector, standard input from the null device. Each system's backend adds
// how the child is started (its own session, no console window) and how an
// end from outside is reported.
class QtChildProcess : public ChildProcess {
    Q_OBJECT
public:
    QtChildProcess();
    ~QtChildProcess() override;
    void start(const Request &request) override;
    void kill() override;
    bool running() const override;

protected:
    // Called once before the program starts.
    virtual void prepare(QProcess &process) = 0;
    // The exit code finished() reports.
    virtual int reportedExitCode(int exitCode, QProcess::ExitStatus status) const = 0;

private:
    void drain();
    void ended(int exitCode, QProcess::ExitStatus status);

    QProcess m_process;
};
