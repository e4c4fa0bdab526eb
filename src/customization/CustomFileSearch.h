#pragma once
#include <QString>
#include <QStringList>

// The files of an unpacked customization package, by kind.
namespace CustomFileSearch {

// Full paths of the files under `root` and all its sub-folders whose names
// match `pattern` ("*.png"; letter case ignored). Within a folder by name,
// the folder's own files before those of its sub-folders.
QStringList find(const QString &root, const QString &pattern);

struct Lists {
    QStringList aImages; // "*.png", then "*.jpg"
    QStringList aVideos; // "*.mp4"
    QStringList aMusic; // "*.mp3"
    QStringList aApk; // "*.apk"
};
Lists collect(const QString &root);

} // namespace CustomFileSearch
