/*
 * Works out a kill list from a process snapshot without signalling anything: processes matching
 * the name start a queue, and the children of each one taken from it join the end.
 */
#include "platform/ProcessTree.h"
#include <QHash>
#include <QSet>

namespace ProcessTree {

QList<qint64> killSet(const QList<ProcessInfo> &processes, const QString &imageName, qint64 self)
{
    QMultiHash<qint64, qint64> children;
    for (const ProcessInfo &p : processes)
        children.insert(p.parentPid, p.pid);
    QList<qint64> out;
    // Starting with self in the set keeps it out of the result and also stops the walk from going
    // through it to its children.
    QSet<qint64> seen{self};
    QList<qint64> queue;
    // "tool.exe" also names a "tool" without the extension, as the program lookup does
    QString bare;
    if (imageName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        bare = imageName.chopped(4);
    for (const ProcessInfo &p : processes)
        if (!imageName.isEmpty()
            && (p.caption.compare(imageName, Qt::CaseInsensitive) == 0
                || (!bare.isEmpty() && p.caption.compare(bare, Qt::CaseInsensitive) == 0)))
            queue << p.pid;
    while (!queue.isEmpty()) {
        const qint64 pid = queue.takeFirst();
        // A child that also matches by name is queued twice, and reused pids can form a loop; this
        // check handles both.
        if (seen.contains(pid))
            continue;
        seen.insert(pid);
        out << pid;
        const QList<qint64> kids = children.values(pid);
        for (qint64 k : kids)
            queue << k;
    }
    return out;
}

} // namespace ProcessTree
