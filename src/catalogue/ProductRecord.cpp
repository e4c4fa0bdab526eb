/*
 * Turns a row of the product query into the record kept for the run, copying the text columns and
 * working out three values. The shown name comes from joining the group's and the model's
 * descriptions, the picture path from the link's file name, and the chipset text from the burn
 * mode.
 */
#include "catalogue/ProductRecord.h"
#include "catalogue/BurnModeProfile.h"
#include "catalogue/ProductPicture.h"
#include <QStringList>
#include <QVariant>
#include <algorithm>

QString ProductRecord::DisplayName(const QString &groupDescription, const QString &descricao, int modelsInGroup)
{
    if (modelsInGroup < 2)
        return descricao;
    const QStringList group = groupDescription.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList model = descricao.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The longest tail of the group's words that starts the model's.
    qsizetype shared = std::min(group.size(), model.size());
    // "Tablet Tab 8" with "Tab 8 Plus" starts at 3, where "Tablet" differs from "Tab"; at 2, "Tab
    // 8" matches, giving "Tablet Tab 8 Plus".
    for (; shared > 0; --shared) {
        bool same = true;
        for (qsizetype i = 0; i < shared && same; ++i)
            same = group.at(group.size() - shared + i).compare(model.at(i), Qt::CaseInsensitive) == 0;
        if (same)
            break;
    }
    if (shared == 0)
        return groupDescription + QLatin1Char(' ') + descricao;
    return (group + model.mid(shared)).join(QLatin1Char(' '));
}

ProductRecord ProductRecord::FromRow(const QSqlRecord &p, const QString &groupDescription, int modelsInGroup,
    const QString &imgDir, const QString &execPath, const QString &currentChipset)
{
    auto text = [&p](const char *name) { return p.value(QLatin1String(name)).toString(); };
    ProductRecord r;
    const QString descricao = text("Descricao");
    r.ItemModelo = DisplayName(groupDescription, descricao, modelsInGroup);
    r.ItemCodigo = text("CodProd");
    r.ItemnomeImg = ProductPicture::PathFor(imgDir, execPath, text("Link_img"));
    r.ItemIDdispositivo = text("ID");
    r.ItemIsoLink = text("Link_ISO");
    r.ItemBurnmode = p.value(QStringLiteral("IdBurnMode")).toInt();
    r.ItemMd5 = text("Md5");
    // Must come after ItemBurnmode is set, because BurnProfile() looks the profile up by that
    // field.
    r.ItemChipset = BurnModeProfile::family(r.BurnProfile(), currentChipset);
    return r;
}
