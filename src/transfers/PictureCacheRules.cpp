/*
 * Picks the picture links still to be fetched and prepares links and captions as text; the disk is
 * consulted only to see whether a picture exists.
 */
#include "transfers/PictureCacheRules.h"
#include "transfers/UrlOperations.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace PictureCacheRules {

QString mediumResolutionLink(const QString &link)
{
    static const QRegularExpression alta(QStringLiteral("/alta/"), QRegularExpression::CaseInsensitiveOption);
    QString s = link;
    return s.replace(alta, QStringLiteral("/media/"));
}

QStringList missingPictureLinks(const QStringList &links, const QString &imgDir)
{
    QStringList out;
    for (const QString &link : links) {
        // The cache is searched under the file name of the original link, while the medium variant
        // is what gets listed: "x/Alta/p.jpg" is looked up as "p.jpg" and listed as
        // "x/media/p.jpg".
        const QString name = UrlOperations::ExtractFileNameFromURL(link);
        if (name.isEmpty() || QFileInfo::exists(imgDir + name))
            continue;
        const QString medium = mediumResolutionLink(link);
        // Two links can become equal only after the change to "/media/", so duplicates are tested
        // on the result.
        if (!out.contains(medium))
            out << medium;
    }
    return out;
}

QString downloadAddress(const QString &link)
{
    QString s = link;
    s.replace(QLatin1Char(' '), QStringLiteral("%20"));
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QString stepCaption(int current, int total)
{
    return QStringLiteral("Etapa: %1/%2").arg(current).arg(total);
}

} // namespace PictureCacheRules
