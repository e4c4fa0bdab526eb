/*
 * Matches names against folder listings and joins path pieces with a single separator. Outside
 * Windows, resolving walks the path from its start and looks up each component inside the parent
 * as already spelled on disk. The lookups read the disk; the joining helpers work on the text
 * alone.
 */
#include "platform/CaseBlindPath.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace CaseBlindPath {

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString trimTrailing(QString s)
{
    // Stops at one character, so "///" becomes "/" and the root is not lost.
    while (s.size() > 1 && isSeparator(s.back()))
        s.chop(1);
    return s;
}
} // namespace

QString findIgnoringCase(const QString &parent, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QDir dir(parent.isEmpty() ? QStringLiteral(".") : parent);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Code-unit order makes the pick repeatable when several entries differ only in case: "README"
    // comes before "Readme".
    std::sort(entries.begin(), entries.end());
    for (const QString &e : std::as_const(entries))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

QString resolveIgnoringCase(const QString &path)
{
    if (path.isEmpty())
        return path;
#ifdef Q_OS_WIN
    // The system already ignores case there.
    return path;
#else
    const bool trailing = path.endsWith(QLatin1Char('/'));
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString out = absolute ? QStringLiteral("/") : QString();
    bool onDisk = true; // every component so far exists
    for (const QString &part : parts) {
        QString name = part;
        if (onDisk && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString found = findIgnoringCase(out, part);
            // Below a missing component there is nothing to look up, so the remaining parts are
            // copied as given.
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        out = out.isEmpty() || out.endsWith(QLatin1Char('/')) ? out + name : out + QLatin1Char('/') + name;
    }
    if (trailing && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
#endif
}

QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    qsizetype start = 0;
    while (start < name.size() && isSeparator(name.at(start)))
        ++start;
    // Folder "C:\dl\" and name "/x.zip" give "C:\dl\x.zip": the folder's separator wins.
    return withTrailingSeparator(folder) + name.mid(start);
}

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    // The folder's own separator kind is kept (a Windows-style folder stays so).
    const QChar separator = isSeparator(folder.back()) ? folder.back() : QChar(QLatin1Char('/'));
    const QString base = trimTrailing(folder);
    // The root is its own separator; adding another would turn "/" into "//".
    if (base.size() == 1 && isSeparator(base.front()))
        return base;
    return base + separator;
}

} // namespace CaseBlindPath
