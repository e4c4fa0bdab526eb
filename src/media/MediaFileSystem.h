#pragma once
#include "platform/Archive.h"
#include <QList>

// Which file system the media volume gets. Most UEFI firmware reads only
// FAT, so where the media are made without the Windows boot-sector tool a
// model configured for NTFS still gets FAT32 whenever every file of its
// package fits one (under 4 GiB); NTFS stays for a package with a larger file.
namespace MediaFileSystem {

constexpr qint64 kFat32LargestFile = 4294967295LL; // 4 GiB - 1 byte

// `listed`: the package's entries could be read; otherwise the model's choice stands.
bool useNtfs(bool ntfsModel, const QList<Archive::Entry> &entries, bool listed);

} // namespace MediaFileSystem
