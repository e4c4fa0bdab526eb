#include "catalogue/ProductRecord.h"
#include "catalogue/ChipsetTable.h"
#include "catalogue/ProductPicture.h"
#include <QVariant>

ProductRecord ProductRecord::FromRow(const QSqlRecord &p, const QString &groupDescription, int modelsInGroup,
    const QString &imgDir, const QString &execPath, const QString &currentChipset)
{
    auto text = [&p](const char *name) { return p.value(QLatin1String(name)).toString(); };
    ProductRecord r;
    const QString descricao = text("Descricao");
    r.ItemModelo = modelsInGroup < 2 ? descricao : groupDescription + QLatin1Char(' ') + descricao;
    r.ItemCodigo = text("CodProd");
    r.ItemnomeImg = ProductPicture::PathFor(imgDir, execPath, text("Link_img"));
    r.ItemIDdispositivo = text("ID");
    r.ItemIsoLink = text("Link_ISO");
    r.ItemBurnmode = p.value(QStringLiteral("IdBurnMode")).toInt();
    r.ItemMd5 = text("Md5");
    r.ItemChipset = ChipsetTable::ChipsetOf(r.ItemBurnmode, currentChipset);
    return r;
}
