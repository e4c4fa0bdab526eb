#pragma once
#include <QString>
#include <QStringList>

// The adb vendor file "adb_usb.ini" in the user's ".android" folder: one line
// per USB vendor id of the chip makers whose devices the tools talk to.
namespace AdbUsbIni {

// The eleven lines, in order and letter case as written to the file.
const QStringList &lines();

// The file's path for a home folder (with or without a trailing separator).
QString filePath(const QString &homeFolder);

// Creates home/.android when missing, replaces any earlier file by the
// eleven lines (each ended by the platform's line break) and returns whether
// every byte reached the disk.
bool write(const QString &homeFolder);

} // namespace AdbUsbIni
