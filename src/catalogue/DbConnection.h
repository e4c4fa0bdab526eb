#pragma once
#include <QSqlDatabase>
#include <QString>

// One SQLite database file reached by name, opened on first use and kept
// open. The catalogue must already exist (opening never creates it); the
// operation log is created from its schema when it is missing.
class DbConnection {
public:
    enum class Missing { IsAnError, CreateFromSchema };

    // `schemaResource` is only used with Missing::CreateFromSchema.
    DbConnection(QString connectionName, QString filePath, Missing missing, QString schemaResource = {});
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens when not open yet; false with lastError() when it cannot.
    bool ensureOpen();
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;

    // The password handed to the engine with the connection (see Tdm).
    void setPassword(const QString &password);

    QString connectionName() const { return m_name; }
    QString filePath() const { return m_path; }
    QString lastError() const { return m_lastError; }
    void setLastError(const QString &e) { m_lastError = e; }

private:
    QString m_name;
    QString m_path;
    Missing m_missing;
    QString m_schema;
    QString m_lastError;
};
