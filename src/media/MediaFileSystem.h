#pragma once
#include "platform/Archive.h"
#include <QList>
#include <QStringList>

// Which file system the media volume gets. Most UEFI firmware reads only
// FAT, so where the media are made without the Windows boot-sector tool a
// model configured for NTFS still gets FAT32 whenever every file of its
// package fits one (under 4 GiB). A Windows image too large for FAT32
// ("install.wim") is split into "install.swm" parts, which Windows Setup
// reads, so the volume stays FAT32; NTFS stays for a package with any other
// file too large.
namespace MediaFileSystem {

constexpr qint64 kFat32LargestFile = 4294967295LL; // 4 GiB - 1 byte

struct Layout {
    bool ntfs = false;
    QStringList splitImages; // stored names of the Windows images to split instead of copying whole
};

// `listed`: the package's entries could be read; otherwise the model's
// choice stands. `largestFile`: the largest file the FAT32 volume holds.
Layout layout(
    bool ntfsModel, const QList<Archive::Entry> &entries, bool listed, qint64 largestFile = kFat32LargestFile);

bool useNtfs(bool ntfsModel, const QList<Archive::Entry> &entries, bool listed);

// The Windows image that Setup also reads split: "install.wim" in any case.
bool isSplittableImage(const QString &storedName);

} // namespace MediaFileSystem
