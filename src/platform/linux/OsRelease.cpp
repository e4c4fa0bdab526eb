/*
 * Looks up one key in shell-style assignments; the first matching line wins, and its value is
 * returned without its quotes.
 */
#include "platform/linux/OsRelease.h"
#include <QStringList>

namespace OsRelease {

QString value(const QString &text, const QString &key)
{
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The '=' belongs to the match, so "ID" does not pick up "ID_LIKE=debian".
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        QString v = line.mid(key.size() + 1);
        // Two characters at least, or a lone quote would count as both opening and closing.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front()) {
            const QChar q = v.front();
            v = v.mid(1, v.size() - 2);
            if (q == QLatin1Char('"')) { // shell-style escapes inside double quotes
                QString out;
                for (qsizetype i = 0; i < v.size(); ++i) {
                    // The character after a backslash is taken literally; a backslash at the very
                    // end is kept.
                    if (v[i] == QLatin1Char('\\') && i + 1 < v.size())
                        ++i;
                    out += v[i];
                }
                v = out;
            }
        }
        return v;
    }
    return {};
}

} // namespace OsRelease
