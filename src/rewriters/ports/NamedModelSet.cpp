/*
 * Reads a list of model names from the settings, with defaults, and tests membership ignoring case
 * and outer blanks.
 */
#include "rewriters/ports/NamedModelSet.h"
#include "platform/AppSettings.h"

QStringList NamedModelSet::values() const
{
    QStringList out;
    const QStringList raw = AppSettings::value(m_key, m_defaults).toStringList();
    for (const QString &v : raw)
        if (!v.trimmed().isEmpty())
            out << v.trimmed();
    return out;
}

bool NamedModelSet::contains(const QString &codeOrId) const
{
    const QString wanted = codeOrId.trimmed();
    // A blank code never matches; " ab1 " matches an entry "AB1".
    return !wanted.isEmpty() && values().contains(wanted, Qt::CaseInsensitive);
}
