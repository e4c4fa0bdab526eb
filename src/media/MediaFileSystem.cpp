/*
 * Chooses between NTFS and FAT32 by looking for package files too large for FAT32, and names the
 * images to split. On Windows the model's setting is used unchanged.
 */
#include "media/MediaFileSystem.h"
#include <QFileInfo>

namespace MediaFileSystem {

bool isSplittableImage(const QString &storedName)
{
    // Only the last path component counts, so "sources/Install.WIM" matches as well.
    return QFileInfo(storedName).fileName().compare(QLatin1String("install.wim"), Qt::CaseInsensitive) == 0;
}

Layout layout(bool ntfsModel, const QList<Archive::Entry> &entries, bool listed, qint64 largestFile)
{
#ifdef Q_OS_WIN
    // the boot-sector tool makes an NTFS volume bootable there
    Q_UNUSED(entries);
    Q_UNUSED(listed);
    Q_UNUSED(largestFile);
    return {ntfsModel, {}};
#else
    if (!listed)
        return {ntfsModel, {}};
    QStringList large;
    bool onlyImages = true;
    for (const Archive::Entry &e : entries)
        if (!e.isDirectory && e.size > largestFile) {
            large << e.path;
            // One oversized file of another kind turns this off for good. A 5 GiB install.wim
            // alone gives FAT32 with a split; with a 5 GiB data.bin beside it, the model's choice
            // stands and nothing is split.
            onlyImages = onlyImages && isSplittableImage(e.path);
        }
    if (large.isEmpty())
        return {false, {}};
    if (onlyImages)
        return {false, large};
    return {ntfsModel, {}};
#endif
}

bool useNtfs(bool ntfsModel, const QList<Archive::Entry> &entries, bool listed)
{
    return layout(ntfsModel, entries, listed).ntfs;
}

} // namespace MediaFileSystem
