#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Runs a vendor tool directly (never through a shell) with its standard
// output and error on one pipe, and hands what it prints to `onChunk` as it
// comes: at most kChunkBytes at a time, read every kPollMs while it runs
// and once more after it ended. Returns when the tool ended, turning the
// calling thread's event loop meanwhile; meant for a worker thread. The
// tool's exit code is not read.
namespace ToolOutputPipe {

constexpr int kChunkBytes = 2400;
constexpr int kPollMs = 100;

// false when the tool could not be started (nothing was read).
bool run(const QString &program, const QStringList &arguments, const std::function<void(const QString &)> &onChunk);

} // namespace ToolOutputPipe
