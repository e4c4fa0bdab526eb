#pragma once
#include <QString>

// /etc/os-release: KEY=value lines, values optionally quoted.
namespace OsRelease {
// Empty text when the key is absent.
QString value(const QString &text, const QString &key);
} // namespace OsRelease
