/*
 * Compares a local file's size with the length a server announces, using a HEAD request so that no
 * content is transferred. In both size functions 0 stands for "not known", and sameSize() treats
 * it as no match.
 */
#include "transfers/RemoteSizeProbe.h"
#include "platform/Http.h"
#include "transfers/TDownloader.h"
#include "transfers/ToolPackageRules.h"
#include "transfers/TransferTimeouts.h"
#include <QFile>
#include <QUrl>

namespace RemoteSizeProbe {

QString probeAddress(const QString &url)
{
    QUrl u(url.trimmed());
    u.setQuery(QString());
    u.setFragment(QString());
    return u.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

qint64 remoteSize(const QString &url)
{
    if (!ToolPackageRules::hasHttpScheme(url))
        return 0;
    Http::Request r;
    r.url = probeAddress(url);
    r.method = "HEAD";
    r.userAgent = TDownloader::userAgent();
    // The length has to come from the address asked for, not from one it redirects to.
    r.followRedirects = false;
    r.connectTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::ConnectMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::StallMs);
    const Http::Response answer = Http::perform(r);
    if (!answer.ok())
        return 0;
    bool ok = false;
    // A header that is absent or not a number fails the conversion and gives 0, as does a negative
    // length.
    const qint64 length = answer.header("content-length").trimmed().toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

qint64 localSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.size();
}

bool sameSize(const QString &url, const QString &localPath)
{
    const qint64 local = localSize(localPath);
    // Testing the local file first saves the network request when it is absent or empty.
    if (local == 0)
        return false;
    const qint64 remote = remoteSize(url);
    return remote != 0 && remote == local;
}

} // namespace RemoteSizeProbe
