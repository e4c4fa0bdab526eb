/*
 * Asks a server about a URL through blocking requests and derives local file names. CheckUrl is
 * the lenient question: it adds a scheme and follows redirects. CheckFileOnlineExists is the
 * strict one: it takes the address as given, apart from blanks, and accepts one status. Both turn
 * the shared program-time limits into real milliseconds, as the HTTP layer expects.
 */
#include "transfers/UrlOperations.h"
#include "platform/UrlFileName.h"
#include "platform/Http.h"
#include "transfers/TransferTimeouts.h"
#include <QRegularExpression>

namespace UrlOperations {

QString withScheme(const QString &url)
{
    const QString lower = url.trimmed().toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return url.trimmed();
    return QStringLiteral("http://") + url.trimmed();
}

bool CheckUrl(const QString &url)
{
    Http::Request r;
    r.url = withScheme(url);
    r.userAgent = QStringLiteral("InetURL:/1.0");
    r.followRedirects = true;
    r.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    r.connectTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::ConnectMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::StallMs);
    // Only the status matters: the body is not read.
    r.accept = [](int, const Http::Response &) { return false; };
    const Http::Response answer = Http::perform(r);
    // The transport result is not consulted, since the body was refused on purpose.
    return answer.status == 200 || answer.status == 302;
}

bool CheckFileOnlineExists(const QString &onlineFile)
{
    QString url = onlineFile;
    // Only blanks are escaped; other special characters must arrive already encoded.
    url.replace(QLatin1Char(' '), QStringLiteral("%20"));
    Http::Request r;
    r.url = url;
    r.method = "HEAD";
    r.userAgent = QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)");
    // A moved file answers 301 or 302 and so counts as not there.
    r.followRedirects = false;
    r.connectTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::ConnectMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(TransferTimeouts::StallMs);
    const Http::Response answer = Http::perform(r);
    return answer.transportOk && answer.status == 200;
}

QString ExtractFileNameFromURL(const QString &url)
{
    return FileNameFromUrlText(url);
}

} // namespace UrlOperations
