#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs a schema file (our own SQL, statements ended by ';', "--" comments)
// on an open database, in one transaction.
namespace SchemaScript {

inline const QString catalogue = QStringLiteral(":/sql/catalogue.sql");
inline const QString operationLog = QStringLiteral(":/sql/operation-log.sql");

// The statements of a script text, without comments and blank ones.
QStringList statements(const QString &script);
// False with the engine's message when the file cannot be read or a statement fails.
bool run(QSqlDatabase db, const QString &scriptFile, QString *error = nullptr);

} // namespace SchemaScript
