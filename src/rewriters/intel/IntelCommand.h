#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The command lines of the Intel tools.
namespace IntelCommand {

// The 13 partition images of burn mode 8, in command-line order.
const QStringList &partitionImages();

// Burn mode 8 ("DownloadTool.exe"): " -c USB1 --erase-mode=2 " and the
// quoted image paths (unpack folder, one separator, the file name, each
// found whatever its letter case) separated by one blank. They replace
// RewriterParam. nullopt when a path cannot be quoted safely.
std::optional<QString> downloadToolArguments(const QString &unpackFolder);
// The whole line of "regrava.bat".
inline QString regravaLine(const QString &arguments)
{
    return QStringLiteral("DownloadTool.exe") + arguments;
}

// Burn mode 4 ("cflasher.exe"): RewriterParam, a blank, the quoted firmware
// folder (found whatever its letter case) ending in one separator, a blank.
// nullopt when it cannot be quoted.
std::optional<QString> cflasherArguments(const QString &rewriterParam, const QString &firmwareFolder);

// The log line of both modes.
inline QString logLine(const QString &arguments)
{
    return QStringLiteral("Command: Downloadtool.exe ") + arguments;
}

} // namespace IntelCommand
