/*
 * Lists processes by walking the numeric folders of a proc tree, and ends those that match an
 * image name. list() reads each process's stat, environment, command line and exe link in turn,
 * dropping it at the first check it fails. killTree() works from that same list, so the lab
 * restriction set in the constructor covers killing as well.
 */
#include "platform/linux/LinuxProcesses.h"
#include "platform/ProcessTree.h"
#include "platform/linux/ProcStat.h"
#include "platform/linux/ProcessCaption.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <unistd.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
} // namespace

LinuxProcesses::LinuxProcesses(QString procRoot, QString lab) : m_root(std::move(procRoot))
{
    // The lab must be given without a trailing '/', as LabRoot::path() gives it, because inLab()
    // compares whole entries.
    if (!lab.isEmpty())
        m_labEntry = "RESTOVO_LAB_ROOT=" + lab.toUtf8();
}

bool LinuxProcesses::inLab(const QString &pidDir) const
{
    if (m_labEntry.isEmpty())
        return true;
    // Another user's environment cannot be read: not of this lab.
    for (QByteArray entry : readAll(pidDir + QStringLiteral("/environ")).split('\0')) {
        if (!entry.startsWith("RESTOVO_LAB_ROOT="))
            continue;
        // A process may have been started with "/tmp/lab/" where this program holds "/tmp/lab";
        // cutting the slashes makes the two equal.
        while (entry.size() > 1 && entry.endsWith('/'))
            entry.chop(1);
        // The first matching entry settles it, so later duplicates are not looked at.
        return entry == m_labEntry;
    }
    return false;
}

QList<ProcessInfo> LinuxProcesses::list()
{
    QList<ProcessInfo> out;
    const QStringList entries = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = m_root + QLatin1Char('/') + name;
        const auto stat = ProcStat::parse(readAll(dir + QStringLiteral("/stat")));
        // A process can end between the folder listing and this read; its stat text is then empty.
        // The environment check comes last because it needs another file read.
        if (!stat || stat->state == 'Z' || stat->state == 'X' || stat->isKernelThread() || !inLab(dir))
            continue;
        QStringList commandLine;
        // The arguments are separated by NUL bytes and usually end with one, which leaves an empty
        // last part. Arguments that are really empty are dropped too.
        for (const QByteArray &part : readAll(dir + QStringLiteral("/cmdline")).split('\0'))
            if (!part.isEmpty())
                commandLine << QString::fromUtf8(part);
        QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        // The kernel adds this 10-character suffix when the program file was removed or replaced
        // while running.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        out.append({pid, stat->parentPid, ProcessCaption::choose(stat->comm, commandLine, exe)});
    }
    return out;
}

int LinuxProcesses::killTree(const QString &imageName)
{
    int signalled = 0;
    // A process that has already ended, or belongs to another user, makes kill() fail and is not
    // counted.
    for (qint64 pid : ProcessTree::killSet(list(), imageName, ::getpid()))
        if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0)
            ++signalled;
    return signalled;
}
