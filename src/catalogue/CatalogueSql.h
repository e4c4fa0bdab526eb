#pragma once
#include "catalogue/SqlStatement.h"
#include <QStringList>

// Every SQL text the program runs on the catalogue and on the operation log.
// Text comparisons of names ignore letter case (COLLATE NOCASE), as the
// catalogue's users expect: "tb-10" finds "TB-10". Lists by name are sorted
// the same way.
namespace CatalogueSql {

// ---- fixed texts of the data module's queries ----
SqlStatement allProducts(); // Produtos
SqlStatement manualSelection(); // AdoSelecaoManual
SqlStatement distinctPictures(); // adoImgs
SqlStatement customizations(); // custom, adoCustom
SqlStatement allNotebookIdentities(); // wminotebooks, before it is narrowed
SqlStatement newestUnsentLogRow(); // Estatistica

// ---- texts built at run time ----
// Groups having at least one product of the family, with the picture of one
// of their products ("img"), by description.
SqlStatement groupsOfFamily(const QString &familyDigit);
// Products of a group: Idproduto, Descricao, Link_img, by description.
SqlStatement modelsOfGroup(qint64 groupId);
// Id of the product with this description in this group.
SqlStatement productIdOfModel(qint64 groupId, const QString &modelName);
SqlStatement oneProduct(qint64 productId);
SqlStatement groupDescription(qint64 groupId);
// The one notebook identity row for this computer's WMI name, version and SKU.
SqlStatement notebookIdentity(const QString &name, const QString &version, const QString &sku);
// Extra packages of a product (with the product's code), in the order they
// were added to the catalogue.
SqlStatement auxiliaryDownloads(qint64 productId);
// The picture query narrowed to one family (picture cache).
SqlStatement productListOfFamily(const QString &familyDigit);
SqlStatement catalogueVersion();

// ---- operation-log writes ----
// The ten values in this order: Macaddress, sysversion, os, usuario, owner,
// status, ultimaacao, clientenome, clientecpf, protocolo.
SqlStatement newLogRow(const QStringList &values);
SqlStatement logRowUpdate(const QString &chipset, const QString &nb, const QString &status, const QString &ultimaAcao,
    const QString &log, const QString &protocolo, qint64 rowId);

// A family digit ("0".."6") as the integer the ProductType column holds; text
// that is no number binds as text and matches nothing.
QVariant familyValue(const QString &familyDigit);

} // namespace CatalogueSql
