#pragma once
#include "platform/Wmi.h"
#include <QStringList>

// The removable-drive search behind every recovery pendrive: which drives
// are large enough, which have no file system.
namespace DriveSearch {

inline const QString kQuery =
    QStringLiteral("SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2");

// MinimumMediaGiB of each search: a drive qualifies above it.
constexpr qint64 kWin10MinimumGiB = 4;
constexpr qint64 k8GbProbeMinimumGiB = 4;
constexpr qint64 k16GbProbeMinimumGiB = 12;
constexpr qint64 kTelasMinimumGiB = 1;

struct Found {
    QStringList media; // MediaDriveList, in query order
    QStringList damaged; // DamagedDriveList, in query order
    bool sawDamaged = false;
    QList<WmiRow> mediaRows; // the rows behind `media` (and `damaged` after), same order
    QList<WmiRow> damagedRows;
};

// Size in bytes (a number or its decimal text) in whole GiB, truncated.
qint64 wholeGiB(const QVariant &size);

// The walk over the query's rows.
Found fromRows(const QList<WmiRow> &rows, qint64 minimumGiB);

// Runs the query and walks it.
Found run(Wmi &wmi, qint64 minimumGiB);

} // namespace DriveSearch
