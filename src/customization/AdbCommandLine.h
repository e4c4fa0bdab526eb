#pragma once
#include <QString>
#include <optional>

// The command lines of the customization transfer, one per "adbtransfer.bat".
// adb is named without a folder: the batch runs in the working folder, which
// is searched first, then PATH (where the system's adb lives). Each path is
// one quoted argument, so blanks, quotes, '&' or ';' in a file name reach adb
// as they are and never start anything else.
namespace AdbCommandLine {

// The text in double quotes, quotes and the backslashes before them escaped
// the way the command-line splitter reads them back; nullopt when it holds a
// line break or NUL (no one-line command file can carry it).
std::optional<QString> quoted(const QString &text);

// "adb.exe  push <path> <destino>"
std::optional<QString> push(const QString &path, const QString &destino);
// "adb.exe  install -f <path>"
std::optional<QString> install(const QString &path);
// "adb.exe reboot"
QString reboot();

} // namespace AdbCommandLine
