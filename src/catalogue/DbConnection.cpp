/*
 * Manages one SQLite connection through its registered name and keeps no QSqlDatabase member; each
 * method fetches the handle again. The constructor only registers and configures the connection,
 * ensureOpen opens it, and the destructor unregisters it. The name must be unique, because
 * addDatabase replaces a connection that has the same name.
 */
#include "catalogue/DbConnection.h"
#include "catalogue/SchemaScript.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

DbConnection::DbConnection(QString connectionName, QString filePath, Missing missing, QString schemaResource)
    : m_name(std::move(connectionName)), m_path(std::move(filePath)), m_missing(missing),
      m_schema(std::move(schemaResource))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // A URI with mode=rw never creates a missing file; rwc does.
    const QString mode = m_missing == Missing::IsAnError ? QStringLiteral("rw") : QStringLiteral("rwc");
    // Encoding keeps characters such as ? or # in a path from being read as URI syntax: a folder
    // "a b" becomes "a%20b" before ?mode=rw is added.
    db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=") + mode);
    // Without QSQLITE_OPEN_URI the mode would not be interpreted. A locked database is retried for
    // up to 2000 ms.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
}

DbConnection::~DbConnection()
{
    {
        // The inner block destroys this handle before removeDatabase, which expects no copies in
        // use; false keeps the lookup from opening the database.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::setPassword(const QString &password)
{
    QSqlDatabase::database(m_name, false).setPassword(password);
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::close()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        db.close();
}

bool DbConnection::ensureOpen()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        return true;
    const bool exists = QFileInfo(m_path).isFile();
    if (!exists && m_missing == Missing::IsAnError) {
        m_lastError = QStringLiteral("arquivo não encontrado: ") + QDir::toNativeSeparators(m_path);
        return false;
    }
    // SQLite can create the file but not its folder.
    if (!exists)
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    // Runs at each fresh opening, even when the file already existed, so the script has to cope
    // with tables that are there. After a failure the connection is closed, so the next call tries
    // again instead of finding it open.
    if (m_missing == Missing::CreateFromSchema) {
        QString error;
        if (!SchemaScript::run(db, m_schema, &error)) {
            m_lastError = error;
            db.close();
            return false;
        }
    }
    m_lastError.clear();
    return true;
}
