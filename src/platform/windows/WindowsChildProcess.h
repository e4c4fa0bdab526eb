#pragma once
#include "platform/ChildProcess.h"
#include <QProcess>

// A child followed through Qt's process watcher: an exact argument vector
// (quoted for CreateProcess by Qt), no console window (CREATE_NO_WINDOW),
// standard input from the null device.
class WindowsChildProcess : public ChildProcess {
    Q_OBJECT
public:
    WindowsChildProcess();
    ~WindowsChildProcess() override;
    void start(const Request &request) override;
    void kill() override;
    bool running() const override;

private:
    void drain();
    void ended(int exitCode);

    QProcess m_process;
};
