#pragma once
#include "platform/Processes.h"

#include "platform/linux/LabRoot.h"

// Processes from /proc (the root is a parameter so tests can read a copy).
// Zombies (they have ended) and the kernel's own threads are not listed.
// On a device lab (`lab` not empty) the machine is the lab: only processes
// started under that same lab (RESTOVO_LAB_ROOT in their environment) are
// listed and killed, so that two labs on one computer (parallel suites,
// walks) never see or stop each other's tools.
class LinuxProcesses : public Processes {
public:
    explicit LinuxProcesses(QString procRoot = QStringLiteral("/proc"), QString lab = LabRoot::path());
    QList<ProcessInfo> list() override;
    int killTree(const QString &imageName) override;

private:
    bool inLab(const QString &pidDir) const;
    QString m_root;
    QByteArray m_labEntry; // "RESTOVO_LAB_ROOT=<lab>", empty off the lab
};
