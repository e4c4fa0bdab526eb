#include "catalogue/ProductPicture.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace ProductPicture {

QString FileNameOfUrl(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
    QString s = url;
    s.replace(scheme, QStringLiteral("c:\\"));
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char(':')));
    return s.mid(cut + 1);
}

QString PathFor(const QString &imgDir, const QString &execPath, const QString &link)
{
    const QString name = FileNameOfUrl(link);
    // An empty name would name the folder itself.
    if (!name.isEmpty() && QFileInfo(imgDir + name).isFile())
        return imgDir + name;
    return execPath + noImageFile;
}

} // namespace ProductPicture
