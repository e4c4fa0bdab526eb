#pragma once
#include <QSqlRecord>
#include <QString>

// The chosen product as the service state keeps it, made from one row of
// the product query.
struct ProductRecord {
    QString ItemModelo;
    QString ItemCodigo;
    QString ItemnomeImg;
    QString ItemIDdispositivo;
    QString ItemIsoLink;
    int ItemBurnmode = 0;
    QString ItemMd5;
    QString ItemChipset;

    // `modelsInGroup` and `groupDescription` describe the product's group on
    // the device choice; `currentChipset` stays for burn modes with no chip.
    static ProductRecord FromRow(const QSqlRecord &produto, const QString &groupDescription, int modelsInGroup,
        const QString &imgDir, const QString &execPath, const QString &currentChipset);
};
