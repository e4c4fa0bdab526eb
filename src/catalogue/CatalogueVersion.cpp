/*
 * Reads the catalogue's version and joins it to a label, so "1.0" and "57" give "1.0/57"; a query
 * that fails to open and an empty table both yield nullopt.
 */
#include "catalogue/CatalogueVersion.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/SqlDataSet.h"
#include "catalogue/Tdm.h"

namespace CatalogueVersion {

std::optional<QString> Read(Tdm &dm)
{
    SqlDataSet q(dm.conexao, CatalogueSql::catalogueVersion());
    if (!q.Open() || q.IsEmpty())
        return std::nullopt;
    return q.Text(QStringLiteral("idversion"));
}

QString LabelWith(const QString &label, const QString &catalogueVersion)
{
    return label + QLatin1Char('/') + catalogueVersion;
}

} // namespace CatalogueVersion
