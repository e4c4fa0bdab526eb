/*
 * Writes the run's telemetry into the operation log in two stages. InsertRow adds a row and reads
 * back the id that a later UpdateRow needs to address it. Both run on the caller's connection and
 * leave failure text in m_lastError.
 */
#include "protocol/EstatisticaTable.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/DbConnection.h"
#include "catalogue/SqlDataSet.h"
#include "catalogue/Tdm.h"
#include "protocol/TelemetryRecord.h"

std::optional<qint64> EstatisticaTable::InsertRow(const TelemetryRecord &r, const QString &protocolo)
{
    // Values are matched by position, so this order must agree with CatalogueSql::newLogRow.
    const QStringList values{r.MacAddress, r.SysVersion, r.Os, r.Usuario, r.Owner, r.status, r.ultimaacao,
        r.ClienteNome, r.ClienteCpf, protocolo};
    if (!Tdm::Execute(m_connection, CatalogueSql::newLogRow(values), &m_lastError))
        return std::nullopt;
    // The run's row is the newest one not yet sent.
    SqlDataSet current(m_connection, CatalogueSql::newestUnsentLogRow());
    // A query that opens but finds no row also counts as failure, so a returned id was read from a
    // row.
    if (!current.Open() || current.IsEmpty()) {
        m_lastError = current.LastError();
        return std::nullopt;
    }
    return current.Integer(QStringLiteral("ID"));
}

bool EstatisticaTable::UpdateRow(qint64 id, const TelemetryRecord &r, const QString &protocolo)
{
    return Tdm::Execute(m_connection,
        CatalogueSql::logRowUpdate(r.Chipset, r.CodigoProduto, r.status, r.ultimaacao, r.log, protocolo, id),
        &m_lastError);
}
