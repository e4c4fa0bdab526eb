/*
 * Writes and reads small fixture files, telling failure through the return value instead of ending
 * the test.
 */
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestFiles {
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write is a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

bool writeScript(const QString &path, const QByteArray &body)
{
    // The execute bits are added to the permissions the file already has, once the write has
    // succeeded.
    return writeFile(path, "#!/bin/sh\n" + body)
        && QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace TestFiles
