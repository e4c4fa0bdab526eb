#include "platform/linux/LinuxShell.h"
#include <QProcess>

bool LinuxShell::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool LinuxShell::openDocument(const QString &target)
{
    // xdg-open gets the target as one argument; no shell sees it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}
