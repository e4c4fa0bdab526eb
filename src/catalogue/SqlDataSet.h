#pragma once
#include "catalogue/SqlStatement.h"
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class DbConnection;

// A query over one connection with a static cursor: opening runs the SQL and
// keeps every row; the current row moves only by First/Next/Locate. Changing
// the SQL closes it. Failures are values: Open() is false and LastError()
// says why; reading a field with no current row gives a null value.
class SqlDataSet {
public:
    SqlDataSet(DbConnection &connection, SqlStatement sql);

    // ---- SQL and state ----
    void SetSql(const SqlStatement &sql);
    const SqlStatement &Sql() const { return m_sql; }
    bool Open(); // no-op when open
    void Close();
    bool Requery(); // runs the SQL again, on the first row
    bool Active() const { return m_active; }
    QString LastError() const { return m_lastError; }

    // ---- rows ----
    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    bool Eof() const { return !m_active || m_index >= m_rows.size(); }
    int RecNo() const { return m_index; } // 0-based; RecordCount() past the end
    void First() { m_index = 0; }
    void Next();
    // Moves to the first row whose field equals the value (as text); stays
    // where it was when none does.
    bool Locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // ---- the current row ----
    QVariant FieldByName(const QString &name) const; // field names ignore case
    QString Text(const QString &name) const { return FieldByName(name).toString(); }
    qint64 Integer(const QString &name) const { return FieldByName(name).toLongLong(); }
    QSqlRecord Record() const;
    const QList<QSqlRecord> &Rows() const { return m_rows; }

private:
    bool Run();

    DbConnection &m_conn;
    SqlStatement m_sql;
    QList<QSqlRecord> m_rows;
    int m_index = 0;
    bool m_active = false;
    QString m_lastError;
};
