#pragma once
#include <QString>

// Writes a command file: the text split at its line breaks, each line ended
// by CR LF, UTF-8 (the system's code page here) without a byte-order mark,
// replacing any earlier file. A relative name lands in the current folder.
namespace BatchFileWriter {
// false when the file could not be written.
bool write(const QString &fileName, const QString &command);
} // namespace BatchFileWriter
