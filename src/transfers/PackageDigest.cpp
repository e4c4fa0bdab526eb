/*
 * Hashes a whole file with MD5, keeping a missing file (empty text) apart from one that cannot be
 * read (nullopt).
 */
#include "transfers/PackageDigest.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace PackageDigest {

std::optional<QString> md5File(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    QFile f(path);
    // A folder passes the exists() test above and ends here as nullopt.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&f))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace PackageDigest
