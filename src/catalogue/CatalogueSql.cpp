/*
 * Builds the statements as SqlStatement values; running them is left to the caller. Values known
 * at run time are bound to named placeholders and never spliced into the text, so a quote in a
 * model name cannot alter a query. Family digits pass through familyValue first, so that they are
 * compared as integers. Column names and aliases are what readers look fields up by, so renaming
 * one means changing its readers too.
 */
#include "catalogue/CatalogueSql.h"

namespace CatalogueSql {

QVariant familyValue(const QString &familyDigit)
{
    bool ok = false;
    // Surrounding spaces are dropped only for the number: " 3 " binds as the integer 3, while
    // "abc" or an empty text binds exactly as it came.
    const int v = familyDigit.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant(familyDigit);
}

SqlStatement allProducts()
{
    // SQLite's NOCASE folds only the letters A to Z, so accented letters still differ by case and
    // sort after the plain ones.
    return SqlStatement(QStringLiteral("SELECT * FROM produtos ORDER BY descricao COLLATE NOCASE"));
}

SqlStatement manualSelection()
{
    // Grouping by every selected column removes duplicate rows. ORDER BY 2 means the second
    // column, LINK_ISO, so reordering the columns would change the sorting.
    return SqlStatement(QStringLiteral("SELECT CODPROD, LINK_ISO, DESCRICAO, link_img FROM PRODUTOS "
                                       "GROUP BY CODPROD, LINK_ISO, DESCRICAO, link_img ORDER BY 2"));
}

SqlStatement distinctPictures()
{
    return SqlStatement(QStringLiteral("SELECT link_img FROM produtos GROUP BY link_img"));
}

SqlStatement customizations()
{
    return SqlStatement(QStringLiteral("SELECT * FROM customization ORDER BY modelo COLLATE NOCASE"));
}

SqlStatement allNotebookIdentities()
{
    return SqlStatement(QStringLiteral("SELECT * FROM wminotebooks"));
}

SqlStatement newestUnsentLogRow()
{
    // With rows 5 and 7 unsent and row 9 sent, this returns row 7.
    return SqlStatement(QStringLiteral("SELECT * FROM estatistica WHERE enviado = 'N' ORDER BY id DESC LIMIT 1"));
}

SqlStatement groupsOfFamily(const QString &familyDigit)
{
    // The join yields one row for each matching product and GROUP BY folds them back, so a group
    // with three products of the family appears once. The picture subquery looks only at the
    // group, not at the family, and has no order, so which product supplies the picture is not
    // fixed.
    return SqlStatement(QStringLiteral("SELECT GP.Id AS Id, GP.descricao AS descricao, "
                                       "(SELECT link_img FROM produtos WHERE grupo = GP.Id LIMIT 1) AS img "
                                       "FROM grupos AS GP INNER JOIN produtos AS P ON P.grupo = GP.Id "
                                       "WHERE P.producttype = :family "
                                       "GROUP BY GP.Id, GP.descricao "
                                       "ORDER BY GP.descricao COLLATE NOCASE"))
        .bind(QStringLiteral(":family"), familyValue(familyDigit));
}

SqlStatement modelsOfGroup(qint64 groupId)
{
    return SqlStatement(QStringLiteral("SELECT P.Id AS Idproduto, P.descricao AS Descricao, P.Link_img AS Link_img "
                                       "FROM produtos AS P INNER JOIN grupos AS G ON P.grupo = G.id "
                                       "WHERE G.id = :grupo ORDER BY P.descricao COLLATE NOCASE"))
        .bind(QStringLiteral(":grupo"), groupId);
}

SqlStatement productIdOfModel(qint64 groupId, const QString &modelName)
{
    // The group is part of the condition, so the same description in another group does not match.
    return SqlStatement(
        QStringLiteral("SELECT Id FROM produtos WHERE grupo = :grupo AND descricao = :descricao COLLATE NOCASE"))
        .bind(QStringLiteral(":grupo"), groupId)
        .bind(QStringLiteral(":descricao"), modelName);
}

SqlStatement oneProduct(qint64 productId)
{
    return SqlStatement(QStringLiteral("SELECT * FROM produtos WHERE id = :id")).bind(QStringLiteral(":id"), productId);
}

SqlStatement groupDescription(qint64 groupId)
{
    return SqlStatement(QStringLiteral("SELECT descricao FROM grupos WHERE id = :id"))
        .bind(QStringLiteral(":id"), groupId);
}

SqlStatement notebookIdentity(const QString &name, const QString &version, const QString &sku)
{
    // All three values have to match. SQL equality is never true for NULL, so an identity stored
    // without a SKU is not found by an empty one.
    return SqlStatement(
        QStringLiteral("SELECT * FROM wminotebooks WHERE wminame = :name COLLATE NOCASE "
                       "AND wmiversion = :version COLLATE NOCASE AND wmisku = :sku COLLATE NOCASE LIMIT 1"))
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":version"), version)
        .bind(QStringLiteral(":sku"), sku);
}

SqlStatement auxiliaryDownloads(qint64 productId)
{
    // The inner join adds the product's code to each extra row, and leaves no rows when the
    // product itself does not exist. DownloadQueue::Build keeps the order given by da.Id.
    return SqlStatement(QStringLiteral("SELECT da.*, p.codprod AS codprod FROM DownloadAux AS da "
                                       "INNER JOIN Produtos AS p ON da.Idproduto = p.id "
                                       "WHERE da.Idproduto = :id ORDER BY da.Id"))
        .bind(QStringLiteral(":id"), productId);
}

SqlStatement productListOfFamily(const QString &familyDigit)
{
    // Same columns, grouping and sorting as manualSelection, with the family condition added.
    return SqlStatement(
        QStringLiteral("SELECT CODPROD, LINK_ISO, DESCRICAO, link_img FROM PRODUTOS WHERE PRODUCTTYPE = :family "
                       "GROUP BY CODPROD, LINK_ISO, DESCRICAO, link_img ORDER BY 2"))
        .bind(QStringLiteral(":family"), familyValue(familyDigit));
}

SqlStatement catalogueVersion()
{
    return SqlStatement(QStringLiteral("SELECT * FROM dbversion"));
}

SqlStatement newLogRow(const QStringList &values)
{
    // Position ties each name to its value, so this order must stay equal to the order of the
    // values the caller passes.
    static const char *const names[] = {":macaddress", ":sysversion", ":os", ":usuario", ":owner", ":status",
        ":ultimaacao", ":clientenome", ":clientecpf", ":protocolo"};
    SqlStatement s(
        QStringLiteral("INSERT INTO estatistica (Macaddress, sysversion, os, usuario, owner, status, ultimaacao, "
                       "clientenome, clientecpf, protocolo) VALUES (:macaddress, :sysversion, :os, :usuario, "
                       ":owner, :status, :ultimaacao, :clientenome, :clientecpf, :protocolo)"));
    // A short list is padded with null strings and a long one is cut: with seven values,
    // :clientenome, :clientecpf and :protocolo get the padding, and an eleventh value is ignored.
    // Every placeholder is bound either way. The limit must match the length of names.
    for (int i = 0; i < 10; ++i)
        s.bind(QLatin1String(names[i]), i < values.size() ? values.at(i) : QString());
    return s;
}

SqlStatement logRowUpdate(const QString &chipset, const QString &nb, const QString &status, const QString &ultimaAcao,
    const QString &log, const QString &protocolo, qint64 rowId)
{
    // Leaves enviado and the columns filled by newLogRow for the computer and the client as they
    // are. An id that does not exist updates nothing and is no SQL error.
    return SqlStatement(QStringLiteral("UPDATE estatistica SET chipset = :chipset, nb = :nb, Status = :status, "
                                       "ultimaacao = :ultimaacao, log = :log, protocolo = :protocolo WHERE id = :id"))
        .bind(QStringLiteral(":chipset"), chipset)
        .bind(QStringLiteral(":nb"), nb)
        .bind(QStringLiteral(":status"), status)
        .bind(QStringLiteral(":ultimaacao"), ultimaAcao)
        .bind(QStringLiteral(":log"), log)
        .bind(QStringLiteral(":protocolo"), protocolo)
        .bind(QStringLiteral(":id"), rowId);
}

} // namespace CatalogueSql
