#pragma once
#include "platform/Processes.h"

// Processes from a Toolhelp snapshot; ended with TerminateProcess (exit
// code 1, as taskkill /F does). This process itself is never ended.
class WindowsProcesses : public Processes {
public:
    QList<ProcessInfo> list() override;
    int killTree(const QString &imageName) override;
};
