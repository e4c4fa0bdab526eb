#pragma once
#include <QString>
#include <optional>

struct TelemetryRecord;

// The run's row in the operation-log table "estatistica". Every value goes
// in as a bound parameter; the texts are stored exactly as given.
class EstatisticaTable {
public:
    explicit EstatisticaTable(QString connectionName) : m_connection(std::move(connectionName)) {}

    // Inserts the run's row (not sent) and returns the id of the newest unsent row.
    std::optional<qint64> InsertRow(const TelemetryRecord &r, const QString &protocolo);
    bool UpdateRow(qint64 id, const TelemetryRecord &r, const QString &protocolo);

    QString lastError() const { return m_lastError; }

private:
    QString m_connection;
    QString m_lastError;
};
