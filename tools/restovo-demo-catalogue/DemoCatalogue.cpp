/*
 * Fills a new SQLite catalogue with a fixed set of demo groups, products and download links. Write
 * creates the schema, then inserts in one transaction the rows that Groups and Products describe,
 * together with the extra parts and customizations from DemoContent. Each package is built in
 * memory just to take its MD5, so the stored digests match the served files as long as both sides
 * generate the same bytes. Links are the base address joined to the package's relative path. The
 * first failure stops the remaining inserts, and its message is the one reported.
 */
#include "DemoCatalogue.h"
#include "DemoContent.h"
#include "catalogue/SchemaScript.h"
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace DemoCatalogue {
namespace {
QString root(const QString &base)
{
    QString b = base.isEmpty() ? defaultBase : base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QLatin1Char('/');
}

// Binds the values by position, so their order must follow the question marks in the statement.
// Binding also carries text such as "Cine 5000 D'Luxe" through without quoting. A statement that
// could not be prepared fails at exec and is reported there; error is untouched on success and may
// be null.
bool exec(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}
} // namespace

QString PictureLink(const QString &base, const QString &fileName)
{
    return root(base) + DemoContent::picturesFolder + QStringLiteral("alta/") + fileName;
}

// The second number is the product type, which Write copies into each product row of the group.
// Ids must stay unique, because Write looks groups up by them.
QList<Group> Groups()
{
    return {
        {1, QStringLiteral("Tablet Belmora Kids 7"), 0, QStringLiteral("tablet-kids-7.png")},
        {2, QStringLiteral("Tablet Belmora Tab 8"), 0, QStringLiteral("tablet-tab-8.png")},
        {3, QStringLiteral("Tablet Belmora Tab 10"), 0, QStringLiteral("tablet-tab-10.png")},
        {4, QStringLiteral("Notebook Belmora Vita 14"), 1, QStringLiteral("notebook-vita-14.png")},
        {5, QStringLiteral("Notebook Belmora Vita 15"), 1, QStringLiteral("notebook-vita-15.png")},
        {6, QStringLiteral("Smartphone Belmora Zap"), 2, QStringLiteral("smartphone-zap.png")},
        {7, QStringLiteral("Smartphone Belmora Max"), 2, QStringLiteral("smartphone-max.png")},
        {8, QStringLiteral("Smartphone Belmora Neo X"), 2, QStringLiteral("smartphone-neo-x.png")},
        {9, QStringLiteral("TV Box Belmora Stream 4K"), 3, QStringLiteral("tvbox-stream-4k.png")},
        {10, QStringLiteral("TV Box Belmora Stream HD"), 3, QStringLiteral("tvbox-stream-hd.png")},
        {11, QStringLiteral("Monitor Belmora 24 pol. Full HD"), 5, QStringLiteral("monitor-24.png")},
        {12, QStringLiteral("Projetor Belmora Cine"), 5, QStringLiteral("projetor-cine.png")},
    };
}

// The last two numbers are the burn mode and the group id, which must exist in Groups. Some
// entries are named again elsewhere: product 201 (NB1400) and 304 (P6501) own extra parts, 201
// also has the notebook identification row, and the customizations refer to TB1000W, P5001 and
// P6501 by code.
QList<Product> Products()
{
    // Every burn mode of the recovery table appears at least once; a group
    // with one product gives it the group's own description.
    return {
        {101, QStringLiteral("TB700K"), QStringLiteral("Tablet Belmora Kids 7"), 0, 1},
        {102, QStringLiteral("TB800W"), QStringLiteral("Tab 8 Wi-Fi"), 1, 2},
        {103, QStringLiteral("TB800P"), QStringLiteral("Tab 8 Plus"), 11, 2},
        {135, QStringLiteral("TB1004G"), QStringLiteral("Tab 10 4G"), 2, 3},
        {104, QStringLiteral("TB1000W"), QStringLiteral("Tab 10 Wi-Fi"), 7, 3},
        {105, QStringLiteral("TB1000P"), QStringLiteral("Tab 10 Pro"), 4, 3},
        {201, QStringLiteral("NB1400"), QStringLiteral("Notebook Belmora Vita 14"), 5, 4},
        {202, QStringLiteral("NB1501"), QStringLiteral("Vita 15 Celeron"), 5, 5},
        {203, QStringLiteral("NB1503"), QStringLiteral("Vita 15 Core i3"), 5, 5},
        {301, QStringLiteral("P5001"), QStringLiteral("Zap 5"), 6, 6},
        {302, QStringLiteral("P5002"), QStringLiteral("Zap 5 Plus"), 12, 6},
        {303, QStringLiteral("P6001"), QStringLiteral("Zap 6"), 14, 6},
        {304, QStringLiteral("P6501"), QStringLiteral("Max 6.5"), 9, 7},
        {305, QStringLiteral("P6502"), QStringLiteral("Max 6.5 Pro"), 13, 7},
        {306, QStringLiteral("P6503"), QStringLiteral("Max Lite"), 16, 7},
        {307, QStringLiteral("P4001"), QStringLiteral("Smartphone Belmora Neo X"), 8, 8},
        {401, QStringLiteral("TVB4K"), QStringLiteral("TV Box Belmora Stream 4K"), 10, 9},
        {402, QStringLiteral("TVBHD"), QStringLiteral("TV Box Belmora Stream HD"), 3, 10},
        {501, QStringLiteral("MN24FHD"), QStringLiteral("Monitor Belmora 24 pol. Full HD"), 15, 11},
        {502, QStringLiteral("PJ3000"), QStringLiteral("Cine 3000"), 15, 12},
        {503, QStringLiteral("PJ5000"), QStringLiteral("Cine 5000 D'Luxe"), 15, 12},
    };
}

bool Write(const QString &filePath, const QString &base, QString *error)
{
    // SQLite would open an existing file and the schema would run over it, so the check comes
    // before the connection is made.
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("já existe: ") + filePath;
        return false;
    }
    bool ok = false;
    {
        // A named connection leaves the application's default one alone. The enclosing block
        // exists for this handle: it must be destroyed before removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
        db.setDatabaseName(filePath);
        // The schema runs only on an open database. If opening fails, the message is still empty
        // and is taken from the connection in the else branch.
        ok = db.open() && SchemaScript::run(db, SchemaScript::catalogue, error);
        if (ok) {
            // Groups all the inserts, so they are kept or dropped together, and spares SQLite a
            // disk sync per row. The schema has already run by now and is outside it.
            db.transaction();
            QHash<int, Group> groupById;
            for (const Group &g : Groups()) {
                groupById.insert(g.id, g);
                // Once ok is false the insert is no longer attempted, here and in the statements
                // below, so the first error text is not overwritten.
                ok = ok
                    && exec(db, QStringLiteral("INSERT INTO grupos (Id, descricao) VALUES (?, ?)"), {g.id, g.descricao},
                        error);
            }
            for (const Product &p : Products()) {
                // Relies on the group loop having filled the hash. An unknown group id would give
                // a default Group with an empty picture name, not an error.
                const Group g = groupById.value(p.grupo);
                // Generates the whole package for its path and digest; the bytes are dropped at
                // the end of the iteration.
                const DemoContent::Package package = DemoContent::firmware(p);
                ok = ok
                    && exec(db,
                        QStringLiteral("INSERT INTO produtos (ID, CodProd, Descricao, Link_ISO, Link_img, IdBurnMode, "
                                       "ProductType, Md5, Grupo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {p.id, p.codProd, p.descricao, root(base) + package.path, PictureLink(base, g.picture),
                            p.burnMode, g.productType, package.md5(), p.grupo},
                        error);
            }
            // Extra packages: the Qualcomm smartphone's programmer and partition
            // tables, the notebook media's second and third parts.
            for (const DemoContent::Package &a : DemoContent::extraParts())
                ok = ok
                    && exec(db, QStringLiteral("INSERT INTO DownloadAux (IdProduto, Url, Md5) VALUES (?, ?, ?)"),
                        {a.productId, root(base) + a.path, a.md5()}, error);
            // Customizations carry a product code but no description, so the text for the modelo
            // column is looked up by code.
            QHash<QString, QString> descricaoByCode;
            for (const Product &p : Products())
                descricaoByCode.insert(p.codProd, p.descricao);
            for (const DemoContent::Package &c : DemoContent::customizations())
                ok = ok
                    && exec(db,
                        QStringLiteral(
                            "INSERT INTO customization (codProd, modelo, url, md5, idburnmode) VALUES (?, ?, ?, ?, ?)"),
                        {c.codProd, descricaoByCode.value(c.codProd), root(base) + c.path, c.md5(),
                            QStringLiteral("99")},
                        error);
            ok = ok
                && exec(db,
                    QStringLiteral(
                        "INSERT INTO wminotebooks (IdProduto, WmiName, WmiVersion, WmiSku) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("201"), QStringLiteral("VITA 14"), QStringLiteral("1.0"),
                        QStringLiteral("NB1400-BR")},
                    error);
            ok = ok && exec(db, QStringLiteral("INSERT INTO dbversion (idversion) VALUES (?)"), {42}, error);
            // Reached with ok still true only if every insert above succeeded.
            if (ok)
                db.commit();
            else
                db.rollback();
        } else if (error && error->isEmpty()) {
            *error = db.lastError().text();
        }
        db.close();
    }
    // Must come after the block: Qt warns and leaves the connection unusable if a QSqlDatabase or
    // query still refers to it.
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    return ok;
}

} // namespace DemoCatalogue
