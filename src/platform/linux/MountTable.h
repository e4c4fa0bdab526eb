#pragma once
#include <QList>
#include <QString>

// /proc/mounts (or /proc/self/mounts).
struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};

namespace MountTable {
// Octal escapes (\040 for a blank) are decoded.
QList<MountEntry> parse(const QString &text);
} // namespace MountTable
