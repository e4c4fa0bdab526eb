#pragma once
#include <QString>
#include <QStringList>

// The image name shown for a process. The kernel's short name is cut at
// 15 bytes ("UpgradeDownload.exe" becomes "UpgradeDownload"), so a full name
// is taken from the command line or the executable when one begins with it.
namespace ProcessCaption {
// Last component of a path written with '/' or '\'.
QString baseName(const QString &path);
QString choose(const QString &comm, const QStringList &commandLine, const QString &executable);
} // namespace ProcessCaption
