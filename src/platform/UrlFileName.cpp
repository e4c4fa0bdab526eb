#include "platform/UrlFileName.h"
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
