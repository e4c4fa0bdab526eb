/*
 * Turns the detected notebook's product id into product and group descriptions by borrowing the
 * shared Produtos query, whose SQL is saved first and put back on each path after the swap.
 */
#include "shell/NotebookPreselection.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/Tdm.h"

namespace NotebookPreselection {

std::optional<Offer> Find(Tdm &dm)
{
    const SqlStatement kept = dm.Produtos.Sql();
    if (!dm.wminotebooks.Active() || dm.wminotebooks.Eof())
        return std::nullopt;
    const QString idText = dm.wminotebooks.Text(QStringLiteral("IdProduto")).trimmed();
    if (idText.isEmpty())
        return std::nullopt;
    // A failed conversion also returns 0, so the flag is needed to tell it from a real id.
    bool isNumber = false;
    const qint64 id = idText.toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;

    dm.Produtos.SetSql(CatalogueSql::oneProduct(id));
    auto restore = [&dm, &kept] { dm.Produtos.SetSql(kept); };
    if (!dm.Produtos.Open() || dm.Produtos.IsEmpty()) {
        restore();
        return std::nullopt;
    }
    Offer offer;
    offer.produto = dm.Produtos.Text(QStringLiteral("Descricao"));
    // Grupo has to be read before restore() replaces the query; the group uses a data set of its
    // own.
    SqlDataSet group(dm.conexao, CatalogueSql::groupDescription(dm.Produtos.Integer(QStringLiteral("Grupo"))));
    restore();
    if (!group.Open() || group.IsEmpty())
        return std::nullopt;
    offer.grupo = group.Text(QStringLiteral("descricao"));
    return offer;
}

QString Question(const QString &produto)
{
    return QStringLiteral("Foi detectado que o sistema está sendo executado no notebook:") + produto
        + QStringLiteral(". ") + QStringLiteral("\n\n")
        + QStringLiteral("Deseja selecionar o notebook acima para recuperação ?");
}

} // namespace NotebookPreselection
