#pragma once
#include <QStringList>

// The chip vendors' tools that may be left running by an earlier run, in the
// order they are ended at start.
namespace RewriterCleanup {
inline const QStringList leftOverTools{QStringLiteral("LiveConsole.exe"), QStringLiteral("UpgradeDownload.exe"),
    QStringLiteral("CmdDloader.exe"), QStringLiteral("flash_tool.exe"), QStringLiteral("adb.exe")};
// "/T /F /IM " + image name: end that image and its children, forcibly.
QString taskKillParameters(const QString &imageName);
} // namespace RewriterCleanup
