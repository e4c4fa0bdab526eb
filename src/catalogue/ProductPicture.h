#pragma once
#include <QString>

// Where a product's or group's picture is found on this machine.
namespace ProductPicture {

inline const QString noImageFile = QStringLiteral("no-image.png");
// Built in, for when even the working folder's "no-image.png" is missing.
inline const QString builtInNoImage = QStringLiteral(":/img/no-image.svg");

// The local file name of a picture link (UrlOperations::ExtractFileNameFromURL).
QString FileNameOfUrl(const QString &url);

// imgDir + the file name of the link when that file is in the picture cache,
// else execPath + "no-image.png".
QString PathFor(const QString &imgDir, const QString &execPath, const QString &link);

} // namespace ProductPicture
