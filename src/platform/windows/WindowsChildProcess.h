#pragma once
#include "platform/QtChildProcess.h"

// A child without a console window (CREATE_NO_WINDOW); one ended from
// outside reports the code it was ended with, as Windows gives it.
class WindowsChildProcess : public QtChildProcess {
    Q_OBJECT

protected:
    void prepare(QProcess &process) override;
    int reportedExitCode(int exitCode, QProcess::ExitStatus) const override { return exitCode; }
};
