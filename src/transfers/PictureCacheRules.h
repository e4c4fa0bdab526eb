#pragma once
#include <QString>
#include <QStringList>

// Which product pictures the picture cache fetches, and from where.
namespace PictureCacheRules {

// The medium-resolution variant of a picture link: every "/alta/" folder
// (in any letter case) becomes "/media/".
QString mediumResolutionLink(const QString &link);

// The links to fetch, in catalogue order: for every link whose file name is
// not yet in imgDir, its medium-resolution variant, once however many
// products share it. Links without a file name are skipped.
QStringList missingPictureLinks(const QStringList &links, const QString &imgDir);

// The address asked for: blanks as "%20", back slashes as "/".
QString downloadAddress(const QString &link);

// "Etapa: <current>/<total>".
QString stepCaption(int current, int total);

} // namespace PictureCacheRules
