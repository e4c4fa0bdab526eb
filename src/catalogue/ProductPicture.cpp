#include "catalogue/ProductPicture.h"
#include "platform/UrlFileName.h"
#include <QFileInfo>

namespace ProductPicture {

QString FileNameOfUrl(const QString &url)
{
    return FileNameFromUrlText(url);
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
