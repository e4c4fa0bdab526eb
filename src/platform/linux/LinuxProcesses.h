#pragma once
#include "platform/Processes.h"

// Processes from /proc (the root is a parameter so tests can read a copy).
// Zombies (they have ended) and the kernel's own threads are not listed.
class LinuxProcesses : public Processes {
public:
    explicit LinuxProcesses(QString procRoot = QStringLiteral("/proc"));
    QList<ProcessInfo> list() override;
    int killTree(const QString &imageName) override;

private:
    QString m_root;
};
