#pragma once
#include "catalogue/BurnModeProfile.h"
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

    // What the burn mode means to the run.
    const BurnModeProfile::Row &BurnProfile() const { return BurnModeProfile::of(ItemBurnmode); }

    // The shown name: the model's description, after its group's when the
    // group has two or more models. Words the description repeats from the
    // end of the group's ("Tablet Tab 8" + "Tab 8 Plus") appear once.
    static QString DisplayName(const QString &groupDescription, const QString &descricao, int modelsInGroup);

    // `modelsInGroup` and `groupDescription` describe the product's group on
    // the device choice; `currentChipset` stays for burn modes with no chip.
    static ProductRecord FromRow(const QSqlRecord &produto, const QString &groupDescription, int modelsInGroup,
        const QString &imgDir, const QString &execPath, const QString &currentChipset);
};
