/*
 * Runs a bound query and copies its whole result into memory, where an index serves as the cursor.
 * Open and Requery both go through Run, which opens the connection, prepares, binds, executes and
 * then replaces the rows. Reading and searching afterwards touch only the copied rows, not the
 * database.
 */
#include "catalogue/SqlDataSet.h"
#include "catalogue/DbConnection.h"
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

SqlDataSet::SqlDataSet(DbConnection &connection, SqlStatement sql) : m_conn(connection), m_sql(std::move(sql)) { }

void SqlDataSet::SetSql(const SqlStatement &sql)
{
    // Drops the old rows first, so they can't be read as the result of the new SQL.
    Close();
    m_sql = sql;
}

bool SqlDataSet::Open()
{
    if (m_active)
        return true;
    return Run();
}

void SqlDataSet::Close()
{
    m_active = false;
    m_rows.clear();
    m_index = 0;
}

bool SqlDataSet::Requery()
{
    // Closing first means a failed run leaves the set inactive and empty, with the reason in
    // m_lastError.
    Close();
    return Run();
}

bool SqlDataSet::Run()
{
    if (!m_conn.ensureOpen()) {
        m_lastError = m_conn.lastError();
        qWarning().noquote() << "catálogo: conexão" << m_conn.connectionName() << "indisponível:" << m_lastError;
        return false;
    }
    QSqlQuery q(m_conn.database());
    // Rows are read once from first to last and copied, so the driver need not keep them for
    // moving back.
    q.setForwardOnly(true);
    if (!q.prepare(m_sql.text)) {
        m_lastError = q.lastError().text();
        qWarning().noquote() << "catálogo: consulta recusada:" << m_lastError;
        return false;
    }
    for (const auto &b : m_sql.binds)
        q.bindValue(b.first, b.second);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        qWarning().noquote() << "catálogo: consulta falhou:" << m_lastError;
        return false;
    }
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    m_rows = std::move(rows);
    m_index = 0;
    m_active = true;
    m_lastError.clear();
    return true;
}

void SqlDataSet::Next()
{
    if (m_index < m_rows.size())
        ++m_index;
}

bool SqlDataSet::Locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs)
{
    if (!m_active)
        return false;
    const QString wanted = value.toString();
    for (int i = 0; i < m_rows.size(); ++i) {
        const QSqlRecord &r = m_rows.at(i);
        const int col = r.indexOf(field);
        // Every row comes from the same query, so a column absent here is absent in the others
        // too.
        if (col < 0)
            return false;
        // A null field matches nothing, not even an empty wanted text.
        if (!r.isNull(col) && r.value(col).toString().compare(wanted, cs) == 0) {
            m_index = i;
            return true;
        }
    }
    return false;
}

QSqlRecord SqlDataSet::Record() const
{
    if (!m_active || m_index < 0 || m_index >= m_rows.size())
        return {};
    return m_rows.at(m_index);
}

QVariant SqlDataSet::FieldByName(const QString &name) const
{
    const QSqlRecord r = Record();
    const int col = r.indexOf(name);
    return col < 0 ? QVariant() : r.value(col);
}
