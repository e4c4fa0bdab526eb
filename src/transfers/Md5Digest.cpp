/*
 * Computes a file's MD5 block by block and compares it with an expected text. ofFile() reports
 * trouble as an outcome instead of a digest, and matches() relies on that outcome.
 */
#include "transfers/Md5Digest.h"
#include "platform/Md5Hash.h"
#include <QFile>
#include <QFileInfo>

namespace Md5Digest {

Result ofFile(const QString &path)
{
    Result r;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        // A folder exists but has no content to hash, so it counts as Unreadable, not Missing.
        r.outcome = info.isDir() ? Outcome::Unreadable : Outcome::Missing;
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        r.outcome = Outcome::Unreadable;
        return r;
    }
    Md5Hash hash;
    QByteArray buffer(BufferSize, Qt::Uninitialized);
    qint64 n;
    while ((n = f.read(buffer.data(), buffer.size())) > 0)
        hash.addData(buffer.constData(), n);
    // read() gives 0 at the end of the file and -1 on an error; without this test a partly read
    // file would get a digest.
    if (n < 0) {
        r.outcome = Outcome::Unreadable;
        return r;
    }
    r.outcome = Outcome::Ok;
    r.digest = QString::fromLatin1(hash.result().toHex().toUpper());
    return r;
}

bool matches(const Result &r, const QString &expected)
{
    // An unreadable file also has an empty digest, which would otherwise equal an empty
    // `expected`.
    if (r.outcome == Outcome::Unreadable)
        return false;
    // Hexadecimal digits name the same value in either letter case; nothing
    // else is forgiven (no trimming).
    return r.digest.compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace Md5Digest
