/*
 * Loads a product's extra rows through the catalogue's DownloadAux data set, replacing the
 * statement it held, and passes them to DownloadQueue::Build.
 */
#include "catalogue/ProductDownloads.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/Tdm.h"
#include <QDebug>

namespace ProductDownloads {

std::optional<DownloadQueue> queueFor(Tdm *catalogue, const ProductRecord &product, bool isCustomization)
{
    QList<QSqlRecord> auxiliary;
    if (!isCustomization) {
        if (!catalogue)
            return std::nullopt;
        catalogue->DownloadAux.SetSql(CatalogueSql::auxiliaryDownloads(product.ItemIDdispositivo.toLongLong()));
        if (!catalogue->DownloadAux.Open()) {
            qWarning().noquote() << "fila de download: pacotes extras ilegíveis:" << catalogue->DownloadAux.LastError();
            return std::nullopt;
        }
        // A query that opens without rows is no failure: the queue then holds the main package
        // alone.
        auxiliary = catalogue->DownloadAux.Rows();
    }
    return DownloadQueue::Build(product.ItemIsoLink, product.ItemMd5, isCustomization, auxiliary);
}

} // namespace ProductDownloads
