#include "protocol/EstatisticaTable.h"
#include "protocol/TelemetryRecord.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

std::optional<qint64> EstatisticaTable::InsertRow(const TelemetryRecord &r, const QString &protocolo)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Insert into estatistica (Macaddress,sysversion,os,usuario,owner,status,ultimaacao,clientenome,clientecpf,protocolo) "
                             "values (?,?,?,?,?,?,?,?,?,?)"));
    for (const QString &v : {r.MacAddress, r.SysVersion, r.Os, r.Usuario, r.Owner, r.status, r.ultimaacao, r.ClienteNome, r.ClienteCpf, protocolo})
        q.addBindValue(v);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return std::nullopt;
    }
    // The run's row is the newest one not yet sent.
    QSqlQuery current(db);
    if (!current.exec(QStringLiteral("select * from estatistica where enviado='N' order by id desc limit 1")) || !current.next()) {
        m_lastError = current.lastError().text();
        return std::nullopt;
    }
    return current.value(QStringLiteral("ID")).toLongLong();
}

bool EstatisticaTable::UpdateRow(qint64 id, const TelemetryRecord &r, const QString &protocolo)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("update estatistica set chipset=?, nb=?, Status= ?,ultimaacao=?, log=?, protocolo=? where id=?"));
    for (const QString &v : {r.Chipset, r.CodigoProduto, r.status, r.ultimaacao, r.log, protocolo})
        q.addBindValue(v);
    q.addBindValue(id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    return true;
}
