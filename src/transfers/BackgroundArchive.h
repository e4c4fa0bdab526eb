#pragma once
#include "platform/Archive.h"
#include <QObject>
#include <functional>

// The archive work of the unpacking screens, run on a worker while the
// window thread keeps turning: each call returns when the work is done.
namespace BackgroundArchive {

QList<Archive::Entry> entries(const QString &archivePath, QString *error);

// `onProgress` runs on the window thread (while `context` exists) with the
// newest progress; the extraction never waits for it.
Archive::Result extract(QObject *context, const QString &archivePath, const QString &targetDir,
    std::function<void(const Archive::Progress &)> onProgress, const Archive::Limits &limits = {},
    Archive::Names names = Archive::Names::Counted);

} // namespace BackgroundArchive
