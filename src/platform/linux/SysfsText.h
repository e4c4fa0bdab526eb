#pragma once
#include <QString>

// Small reads of /proc and /sys files: the content trimmed, empty when unreadable.
namespace SysfsText {
QString read(const QString &path);
}
