/*
 * Lists the running processes as tab-separated lines, followed by their count.
 */
#include "DiagCommand.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include <algorithm>

static DiagCommand processesCommand(
    "processes", " processos em execução (pid, pai, nome) como o programa os vê", [](const QStringList &) {
        QList<ProcessInfo> list = Platform::processes().list();
        // Sorted by pid here, so the output order doesn't depend on the order list() returns.
        std::sort(list.begin(), list.end(), [](const ProcessInfo &a, const ProcessInfo &b) { return a.pid < b.pid; });
        for (const ProcessInfo &p : list)
            diagPrint(QStringLiteral("%1\t%2\t%3").arg(p.pid).arg(p.parentPid).arg(p.caption));
        diagPrint(QStringLiteral("%1 processo(s)").arg(list.size()));
        return 0;
    });
