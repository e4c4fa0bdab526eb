#pragma once
#include "catalogue/DbConnection.h"
#include "catalogue/SqlDataSet.h"
#include <QObject>

// The data module: the two database connections and the queries every screen
// shares. The catalogue ("restovo.mdb") is only read; the operation log
// ("Restovologs.mdat") is written by the telemetry record. Connections open on
// first use. The current row of Produtos is the product chosen for the run:
// once the device choice has moved it, nothing else may.
class Tdm : public QObject {
    Q_OBJECT
public:
    explicit Tdm(QObject *owner = nullptr);
    ~Tdm() override;

    static QString CatalogueFileName() { return QStringLiteral("restovo.mdb"); }
    static QString LogFileName() { return QStringLiteral("Restovologs.mdat"); }

    // Runs a statement once on a connection, outside the shared queries
    // (a group's description, the catalogue version, log writes).
    static bool Execute(DbConnection &connection, const SqlStatement &sql, QString *error = nullptr);

    DbConnection conexao; // catalogue
    DbConnection EstCon; // operation log

    SqlDataSet Produtos;
    SqlDataSet grupos;
    SqlDataSet GrupoAux;
    SqlDataSet DownloadAux;
    SqlDataSet AdoSelecaoManual;
    SqlDataSet adoImgs;
    SqlDataSet custom;
    SqlDataSet adoCustom;
    SqlDataSet wminotebooks;
    SqlDataSet Estatistica;
};
