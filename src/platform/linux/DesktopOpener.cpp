/*
 * Tells whether the desktop has an application registered for a MIME type, by reading
 * configuration files without starting anything. systemPlaces() gathers the folders from the XDG
 * variables and the mailcap paths; hasHandler() goes through them and stops at the first hit.
 * namedIn() reads the ini-like lists and inMailcap() the mailcap lines. A file that cannot be
 * opened counts as one without an entry.
 */
#include "platform/linux/DesktopOpener.h"
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace DesktopOpener {
namespace {

QStringList splitDirs(const QString &value, const QString &fallback)
{
    // An empty variable is treated like an unset one, as the XDG base directory rules ask.
    const QString v = value.isEmpty() ? fallback : value;
    QStringList out;
    for (const QString &d : v.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << d;
    return out;
}

// "type=a.desktop;b.desktop;" lines under the given sections of an ini-like file.
bool namedIn(const QString &path, const QStringList &sections, const QString &mimeType)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Section names are compared whole, brackets included. A section not asked for
            // switches matching off, so removed associations do not count.
            inSection = sections.contains(line);
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed() != mimeType)
            continue;
        // A type with an empty list, such as "image/png=;", names no application, and the search
        // goes on.
        for (const QString &app : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!app.trimmed().isEmpty())
                return true;
    }
    return false;
}

bool inMailcap(const QString &path, const QString &mimeType)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString group = mimeType.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/*");
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the type before the first semicolon matters here; the command after it is not
        // looked at.
        const QString type = line.section(QLatin1Char(';'), 0, 0).trimmed();
        if (type.compare(mimeType, Qt::CaseInsensitive) == 0 || type.compare(group, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

Places systemPlaces()
{
    Places p;
    const QString home = QDir::homePath();
    // The user's folder comes before the system ones. The order does not change the answer of
    // hasHandler(), only how soon a hit is found.
    p.configDirs = splitDirs(qEnvironmentVariable("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"))
        + splitDirs(qEnvironmentVariable("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    p.dataDirs = splitDirs(qEnvironmentVariable("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"))
        + splitDirs(qEnvironmentVariable("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    p.mailcapFiles = {home + QStringLiteral("/.mailcap"), QStringLiteral("/etc/mailcap")};
    return p;
}

bool hasHandler(const QString &mimeType, const Places &places)
{
    const QStringList chosen = {QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")};
    for (const QString &d : places.configDirs)
        if (namedIn(d + QStringLiteral("/mimeapps.list"), chosen, mimeType))
            return true;
    for (const QString &d : places.dataDirs) {
        if (namedIn(d + QStringLiteral("/applications/mimeapps.list"), chosen, mimeType))
            return true;
        // The cache lists the types that installed applications declare, so a type counts even
        // when nobody has chosen a default for it.
        if (namedIn(d + QStringLiteral("/applications/mimeinfo.cache"), {QStringLiteral("[MIME Cache]")}, mimeType))
            return true;
    }
    for (const QString &m : places.mailcapFiles)
        if (inMailcap(m, mimeType))
            return true;
    return false;
}

} // namespace DesktopOpener
