#pragma once
#include "platform/QtChildProcess.h"

// A child in its own session (so a terminal's Ctrl+C does not reach it); one
// killed by a signal reports 128 + the signal's number, as the shells do.
class LinuxChildProcess : public QtChildProcess {
    Q_OBJECT

protected:
    void prepare(QProcess &process) override;
    int reportedExitCode(int exitCode, QProcess::ExitStatus status) const override;
};
