/*
 * Sorts removable drives into usable and damaged ones. A drive without a file system is damaged
 * whatever its size; one with a file system but too little space lands in neither list.
 */
#include "media/DriveSearch.h"
#include <cmath>

namespace DriveSearch {

qint64 wholeGiB(const QVariant &size)
{
    bool ok = false;
    const double bytes = size.toString().toDouble(&ok);
    if (!ok || !std::isfinite(bytes))
        return 0;
    return static_cast<qint64>(std::trunc(bytes / 1073741824.0));
}

Found fromRows(const QList<WmiRow> &rows, qint64 minimumGiB)
{
    Found f;
    for (const WmiRow &row : rows) {
        const QVariant name = row.value(QStringLiteral("Name"));
        if (name.isNull())
            continue;
        const QString fileSystem = row.value(QStringLiteral("FileSystem")).toString();
        const QString text = name.toString();
        if (fileSystem.isEmpty()) {
            f.damaged << text;
            f.damagedRows << row;
            f.sawDamaged = true;
        }
        // Strictly greater, on truncated sizes: with a minimum of 4, a drive of 4.9 GiB counts as
        // 4 and is refused, while 7.45 GiB counts as 7 and passes.
        if (!text.isEmpty() && !fileSystem.isEmpty() && wholeGiB(row.value(QStringLiteral("Size"))) > minimumGiB) {
            f.media << text;
            f.mediaRows << row;
        }
    }
    return f;
}

Found run(Wmi &wmi, qint64 minimumGiB)
{
    return fromRows(wmi.query(kQuery), minimumGiB);
}

} // namespace DriveSearch
