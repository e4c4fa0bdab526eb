#pragma once
#include <QString>
#include <optional>

class DbConnection;
struct TelemetryRecord;

// The run's row in the operation-log table "estatistica". Values go in as
// bound parameters and are stored exactly as given.
class EstatisticaTable {
public:
    explicit EstatisticaTable(DbConnection &connection) : m_connection(connection) { }

    // Inserts the run's row (not sent) and returns the id of the newest unsent row.
    std::optional<qint64> InsertRow(const TelemetryRecord &r, const QString &protocolo);
    bool UpdateRow(qint64 id, const TelemetryRecord &r, const QString &protocolo);

    QString lastError() const { return m_lastError; }

private:
    DbConnection &m_connection;
    QString m_lastError;
};
