#pragma once
#include <QString>
#include <optional>

// /proc/meminfo.
namespace MemInfo {
// MemTotal in bytes; nullopt when absent.
std::optional<quint64> totalBytes(const QString &text);
} // namespace MemInfo
