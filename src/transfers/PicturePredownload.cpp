/*
 * Opens the device list of a product family, then gathers the catalogue's picture links and hands
 * those missing from the cache to the picture screen. The queries live in the shared Tdm and are
 * left open for later use.
 */
#include "transfers/PicturePredownload.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/Tdm.h"
#include "transfers/PictureCacheRules.h"
#include "transfers/TFormCacheImgs.h"
#include <QDebug>

namespace PicturePredownload {

void PredownloadImagemsDeProduto(const QString &productType, const QString &imgDir, Tdm &dm, TFormCacheImgs *screen)
{
    // 1. the device list of the chosen family
    dm.AdoSelecaoManual.Close();
    dm.AdoSelecaoManual.SetSql(CatalogueSql::productListOfFamily(productType));
    if (!dm.AdoSelecaoManual.Open())
        qWarning().noquote() << "device list not read:" << dm.AdoSelecaoManual.LastError();
    // 2. - 3. the pictures not yet in the cache
    dm.adoImgs.Close();
    // A failed device list is merely logged, since the pictures do not depend on it; without the
    // links there is nothing to compare, so this failure ends the work.
    if (!dm.adoImgs.Open()) {
        qWarning().noquote() << "picture links not read:" << dm.adoImgs.LastError();
        return;
    }
    QStringList links;
    for (dm.adoImgs.First(); !dm.adoImgs.Eof(); dm.adoImgs.Next())
        links << dm.adoImgs.Text(QStringLiteral("link_img"));
    const QStringList missing = PictureCacheRules::missingPictureLinks(links, imgDir);
    // 4.
    dm.adoImgs.First();
    // The loop left the query past its last row, so it was rewound above, before this return,
    // whether or not there is a screen.
    if (!screen)
        return;
    screen->aprodutosurl = missing;
    if (!screen->aprodutosurl.isEmpty())
        screen->ShowModal();
}

} // namespace PicturePredownload
