/*
 * Finds the packages whose local digest differs from the manifest's and marks them there. The
 * local digests come in through a function object, so the comparison itself touches no file;
 * digestsIn makes the one that reads a real folder. Marks are set in memory only, and the caller
 * has to save the manifest.
 */
#include "transfers/UpdateCheck.h"
#include "transfers/Md5Digest.h"
#include "transfers/UpdateManifest.h"
#include <QDir>

namespace UpdateCheck {

bool isChanged(const std::optional<QString> &localDigest, const QString &serverDigest)
{
    if (!localDigest)
        return true;
    // A digest is a hexadecimal number: its letters may come in either case.
    return localDigest->compare(serverDigest, Qt::CaseInsensitive) != 0;
}

QStringList packagesToFetch(const UpdateManifest &manifest, const LocalDigest &localDigest)
{
    QStringList out;
    for (const QString &name : UpdateManifest::packageNames())
        if (isChanged(localDigest(name), manifest.digest(name)))
            out << name;
    return out;
}

std::optional<QString> packageDigest(const QString &path)
{
    const Md5Digest::Result r = Md5Digest::ofFile(path);
    // Only an unreadable file becomes nullopt, which isChanged takes as changed.
    if (r.outcome == Md5Digest::Outcome::Unreadable)
        return std::nullopt;
    return r.digest;
}

LocalDigest digestsIn(const QString &updateFolder)
{
    // The folder is captured by value, so the function may outlive the caller's string. Nothing is
    // hashed until it is called.
    return [updateFolder](const QString &package) { return packageDigest(QDir(updateFolder).filePath(package)); };
}

void markForFetching(UpdateManifest &manifest, const QStringList &packages)
{
    for (const QString &name : packages)
        manifest.setHaveUpdate(name, true);
}

} // namespace UpdateCheck
