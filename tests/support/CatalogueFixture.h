#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Builds a real catalogue file (the program's own schema) for a test, row by
// row. The file is closed when the fixture goes; the program then opens it
// as it would any catalogue.
class CatalogueFixture {
public:
    explicit CatalogueFixture(const QString &filePath);
    ~CatalogueFixture();
    CatalogueFixture(const CatalogueFixture &) = delete;
    CatalogueFixture &operator=(const CatalogueFixture &) = delete;

    // Returns the new group's id.
    int addGroup(const QString &descricao);
    struct Product {
        int id;
        QString codProd;
        QString descricao;
        int burnMode;
        int productType;
        int grupo;
        QString linkIso = {};
        QString linkImg = {};
        QString md5 = {};
    };
    void addProduct(const Product &p);
    void addAux(int idProduto, const QString &url, const QString &md5);
    void addCustomization(const QString &codProd, const QString &modelo, const QString &url, const QString &md5);
    void addNotebook(const QString &idProduto, const QString &name, const QString &version, const QString &sku);
    void setVersion(const QVariant &version);
    // Any statement (dropping a table, ...); values bound in order.
    void exec(const QString &sql, const QVariantList &values = {});

    QString filePath() const { return m_path; }

private:
    QString m_path;
    QString m_name;
};
