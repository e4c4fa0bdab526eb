#include "media/MediaFileSystem.h"
#include <algorithm>

namespace MediaFileSystem {

bool useNtfs(bool ntfsModel, const QList<Archive::Entry> &entries, bool listed)
{
#ifdef Q_OS_WIN
    // the boot-sector tool makes an NTFS volume bootable there
    Q_UNUSED(entries);
    Q_UNUSED(listed);
    return ntfsModel;
#else
    if (!ntfsModel || !listed)
        return ntfsModel;
    return std::any_of(entries.begin(), entries.end(),
        [](const Archive::Entry &e) { return !e.isDirectory && e.size > kFat32LargestFile; });
#endif
}

} // namespace MediaFileSystem
