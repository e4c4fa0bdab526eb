#pragma once
#include "platform/Processes.h"

// Which processes a forced "end this image name and its children" reaches.
namespace ProcessTree {
// The pids whose caption equals imageName (case-insensitive; "tool.exe" also
// matches "tool"), followed by all
// their descendants; each pid once, never `self`.
QList<qint64> killSet(const QList<ProcessInfo> &processes, const QString &imageName, qint64 self);
} // namespace ProcessTree
