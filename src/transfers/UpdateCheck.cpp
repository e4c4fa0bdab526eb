#include "transfers/UpdateCheck.h"
#include "transfers/PackageDigest.h"
#include "transfers/UpdateManifest.h"
#include <QDir>

namespace UpdateCheck {

bool isChanged(const std::optional<QString> &localDigest, const QString &serverDigest)
{
    if (!localDigest)
        return true;
    return *localDigest != serverDigest;
}

QStringList packagesToFetch(const UpdateManifest &manifest, const LocalDigest &localDigest)
{
    QStringList out;
    for (const QString &name : UpdateManifest::packageNames())
        if (isChanged(localDigest(name), manifest.digest(name)))
            out << name;
    return out;
}

LocalDigest digestsIn(const QString &updateFolder)
{
    return [updateFolder](const QString &package) { return PackageDigest::md5File(QDir(updateFolder).filePath(package)); };
}

void markForFetching(UpdateManifest &manifest, const QStringList &packages)
{
    for (const QString &name : packages)
        manifest.setHaveUpdate(name, true);
}

} // namespace UpdateCheck
