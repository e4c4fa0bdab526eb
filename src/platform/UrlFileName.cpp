/*
 * Derives file and folder names from an address by text rules alone, then checks the folder name
 * before it is joined to a parent path.
 */
#include "platform/UrlFileName.h"
#include "platform/CaseBlindPath.h"
#include <QRegularExpression>
#include <algorithm>

QString FileNameFromUrlText(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
    QString s = url;
    s.replace(scheme, QStringLiteral("c:\\"));
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char(':')));
    return s.mid(cut + 1);
}

bool IsSafeChildName(const QString &name)
{
    if (name.isEmpty())
        return false;
    bool onlyDotsAndBlanks = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            onlyDotsAndBlanks = false;
    }
    return !onlyDotsAndBlanks;
}

QString SafeFolderNameFromUrlText(const QString &url)
{
    QString name = FileNameFromUrlText(url);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is removed, wherever it occurs: "v1.2.zip" gives "v1.2". The check
    // comes after this because the removal can leave an empty or dots-only name.
    if (dot >= 0)
        name.remove(name.mid(dot));
    return IsSafeChildName(name) ? name : QString();
}

QString SafeFolderPathFromUrlText(const QString &parent, const QString &url)
{
    const QString name = SafeFolderNameFromUrlText(url);
    return name.isEmpty() ? QString() : CaseBlindPath::join(parent, name) + QLatin1Char('/');
}
