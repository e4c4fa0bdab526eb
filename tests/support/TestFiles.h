#pragma once
#include <QByteArray>
#include <QString>

// Small file helpers for fixtures.
namespace TestFiles {
// Writes the bytes, creating the folders; false when it could not.
bool writeFile(const QString &path, const QByteArray &data);
// Writes a "#!/bin/sh" script with that body and makes it executable.
bool writeScript(const QString &path, const QByteArray &body);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);
} // namespace TestFiles
