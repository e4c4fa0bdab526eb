#pragma once
#include <QList>
#include <QSqlRecord>
#include <QStringList>

// The packages to download for the chosen product: parallel lists of
// addresses and expected MD5 values, the main package first.
struct DownloadQueue {
    QStringList urls;
    QStringList md5s;

    // A customization downloads its package alone; a product adds its extra
    // rows (fields "Url" and "Md5") in their order.
    static DownloadQueue Build(
        const QString &mainUrl, const QString &mainMd5, bool isCustomization, const QList<QSqlRecord> &auxiliaryRows);
};
