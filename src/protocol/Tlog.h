#pragma once
#include "protocol/TelemetryRecord.h"
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class DbConnection;

// The run's telemetry record: mirrored into its operation-log row after every
// change, sent once to the telemetry service at the end of the run.
class TrvUtils;

class Tlog : public QObject {
    Q_OBJECT
public:
    explicit Tlog(TrvUtils *rv, QObject *parent = nullptr);

    // The operation-log database; without one the record is kept in memory only.
    void setConnection(DbConnection *connection) { m_connection = connection; }

    void inicializar();
    void SetStatus(const QString &status);
    void SetUltimaAcao(const QString &ultimaacao);
    void SetChipset(const QString &Chipset);
    void SetCodigoProduto(const QString &codigo);
    void SetLog(const QString &text);
    void SetClientProblemSolved(const QString &answer);
    void SetMacAddress();
    void SetUsuarioandOwner();
    void SendLogRest();

    // The 26 values after the key, in the service's order (quoted).
    QStringList SystemLogArguments() const;

    const TelemetryRecord &record() const { return m_record; }
    std::optional<qint64> rowId() const { return m_rowId; }
    bool LogAlreadySent = false;

    // Where the chosen product and group come from: the catalogue's current
    // rows (id and description of the product, description of the group).
    struct ProductFacts {
        QString idproduto;
        QString grupo;
        QString modelo;
    };
    std::function<ProductFacts()> productFacts;

private:
    TrvUtils *m_rv = nullptr;
    void UpdateRow();
    TelemetryRecord m_record;
    DbConnection *m_connection = nullptr;
    std::optional<qint64> m_rowId;
};
