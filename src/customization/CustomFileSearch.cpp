#include "customization/CustomFileSearch.h"
#include <QDir>

namespace CustomFileSearch {

namespace {
void walk(const QDir &dir, const QString &pattern, QStringList &out)
{
    const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files)
        out << f.absoluteFilePath();
    // Linked folders are not followed: a package cannot send us outside itself.
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &d : folders)
        walk(QDir(d.absoluteFilePath()), pattern, out);
}
} // namespace

QStringList find(const QString &root, const QString &pattern)
{
    QStringList out;
    if (root.isEmpty() || !QDir(root).exists())
        return out;
    // Without QDir::CaseSensitive the name filter ignores letter case, as the
    // Windows file search does.
    walk(QDir(root), pattern, out);
    return out;
}

Lists collect(const QString &root)
{
    Lists l;
    l.aImages = find(root, QStringLiteral("*.png")) + find(root, QStringLiteral("*.jpg"));
    l.aApk = find(root, QStringLiteral("*.apk"));
    l.aVideos = find(root, QStringLiteral("*.mp4"));
    l.aMusic = find(root, QStringLiteral("*.mp3"));
    return l;
}

} // namespace CustomFileSearch
