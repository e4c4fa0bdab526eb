/*
 * Creates an SQLite catalogue with the program's schema and fills it through small insert helpers.
 * The constructor opens a named connection, which every helper looks up again by that name, and
 * the destructor closes and removes it. Any SQL failure ends the test process through qFatal, so a
 * test never goes on with a half-built catalogue.
 */
#include "CatalogueFixture.h"
#include "catalogue/SchemaScript.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

CatalogueFixture::CatalogueFixture(const QString &filePath) : m_path(filePath)
{
    // Each fixture needs its own connection name, because addDatabase replaces an existing
    // connection of the same name.
    static int serial = 0;
    m_name = QStringLiteral("fixture-%1").arg(++serial);
    // SQLite creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(filePath);
    if (!db.open())
        qFatal("fixture: cannot open %s", qPrintable(filePath));
    // Test files need no durability; each insert would otherwise wait for the disk.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QString error;
    if (!SchemaScript::run(db, SchemaScript::catalogue, &error))
        qFatal("fixture: schema failed: %s", qPrintable(error));
}

CatalogueFixture::~CatalogueFixture()
{
    // The false argument avoids reopening the connection. The temporary handle is gone at the end
    // of this statement, as removeDatabase requires that none be in use.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void CatalogueFixture::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(sql);
    // Values are bound by position, so their order must match the question marks in the statement.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

int CatalogueFixture::addGroup(const QString &descricao)
{
    // Runs its own query instead of exec(), because the new id has to be read from the query that
    // did the insert.
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("INSERT INTO grupos (descricao) VALUES (?)"));
    q.addBindValue(descricao);
    if (!q.exec())
        qFatal("fixture: group: %s", qPrintable(q.lastError().text()));
    return q.lastInsertId().toInt();
}

void CatalogueFixture::addProduct(const Product &p)
{
    exec(QStringLiteral(
             "INSERT INTO produtos (ID, CodProd, Descricao, Link_ISO, Link_img, IdBurnMode, ProductType, Md5, Grupo) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.id, p.codProd, p.descricao, p.linkIso, p.linkImg, p.burnMode, p.productType, p.md5, p.grupo});
}

void CatalogueFixture::addAux(int idProduto, const QString &url, const QString &md5)
{
    exec(QStringLiteral("INSERT INTO DownloadAux (IdProduto, Url, Md5) VALUES (?, ?, ?)"), {idProduto, url, md5});
}

void CatalogueFixture::addCustomization(
    const QString &codProd, const QString &modelo, const QString &url, const QString &md5)
{
    exec(QStringLiteral("INSERT INTO customization (codProd, modelo, url, md5, idburnmode) VALUES (?, ?, ?, ?, '99')"),
        {codProd, modelo, url, md5});
}

void CatalogueFixture::addNotebook(
    const QString &idProduto, const QString &name, const QString &version, const QString &sku)
{
    exec(QStringLiteral("INSERT INTO wminotebooks (IdProduto, WmiName, WmiVersion, WmiSku) VALUES (?, ?, ?, ?)"),
        {idProduto, name, version, sku});
}

void CatalogueFixture::setVersion(const QVariant &version)
{
    // Emptying the table first leaves exactly one version row, however often this is called.
    exec(QStringLiteral("DELETE FROM dbversion"));
    exec(QStringLiteral("INSERT INTO dbversion (idversion) VALUES (?)"), {version});
}
