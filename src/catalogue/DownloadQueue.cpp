/*
 * Appends each address and its MD5 in the same step, so equal indexes in the two lists describe
 * the same package; a customization ignores the auxiliary rows.
 */
#include "catalogue/DownloadQueue.h"
#include <QVariant>

DownloadQueue DownloadQueue::Build(
    const QString &mainUrl, const QString &mainMd5, bool isCustomization, const QList<QSqlRecord> &auxiliaryRows)
{
    DownloadQueue q;
    q.urls << mainUrl;
    q.md5s << mainMd5;
    if (isCustomization)
        return q;
    for (const QSqlRecord &r : auxiliaryRows) {
        q.urls << r.value(QStringLiteral("Url")).toString();
        q.md5s << r.value(QStringLiteral("Md5")).toString();
    }
    return q;
}
