#pragma once
#include <QByteArray>
#include <optional>
#include <utility>

// Linux executables have no version resource; ours embed this marker instead.
inline constexpr char kFileVersionMarkerPrefix[] = "RVFILEVERSION:";

// Finds the marker in a file's bytes and packs "a.b.c.d" into the two words
// of a Windows fixed file version.
std::optional<std::pair<quint32, quint32>> parseFileVersionMarker(const QByteArray &bytes);
