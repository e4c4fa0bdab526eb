#pragma once
#include "platform/ProcessTree.h"
#include "platform/Processes.h"

// Scripted process list; killTree removes what a real kill would end and
// records the image name asked for.
class FakeProcesses : public Processes {
public:
    QList<ProcessInfo> list() override { return running; }
    int killTree(const QString &imageName) override
    {
        killed << imageName;
        const QList<qint64> pids = ProcessTree::killSet(running, imageName, -1);
        running.removeIf([&](const ProcessInfo &p) { return pids.contains(p.pid); });
        return int(pids.size());
    }

    QList<ProcessInfo> running;
    QStringList killed;
};
