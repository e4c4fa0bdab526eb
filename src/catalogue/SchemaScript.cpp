/*
 * Splits a schema file into single statements and executes them one after another inside a
 * transaction, since the query object is given one statement at a time. The splitter walks the
 * text once, tracking whether it is inside a single-quoted string.
 */
#include "catalogue/SchemaScript.h"
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// The schema files live in the core library's resources; a static library
// registers them only when asked.
static void ensureResources()
{
    Q_INIT_RESOURCE(restovo);
}

namespace SchemaScript {

QStringList statements(const QString &script)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Only outside quotes, so '--' within a string value is kept. The line break is put back
        // to keep the words on both sides apart.
        if (!inQuote && c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            while (i < script.size() && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        // A doubled quote inside a string flips the flag twice, so "'it''s; ok'" remains one
        // string and its semicolon does not split it.
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (c == QLatin1Char(';') && !inQuote) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool run(QSqlDatabase db, const QString &scriptFile, QString *error)
{
    ensureResources();
    QFile f(scriptFile);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("esquema ilegível: ") + scriptFile;
        return false;
    }
    const QStringList list = statements(QString::fromUtf8(f.readAll()));
    db.transaction();
    for (const QString &s : list) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    db.commit();
    return true;
}

} // namespace SchemaScript
