#pragma once
#include <QString>

// Questions asked of a URL before anything is downloaded, and the local name
// a downloaded file gets.
namespace UrlOperations {

// The URL as CheckUrl asks for it: without a scheme, plain HTTP is put in front.
QString withScheme(const QString &url);

// Does the URL answer? Redirects are followed; true for a final status of
// 200 or 302. A fresh answer is asked for, never a cached copy.
bool CheckUrl(const QString &url);

// Is the file on the server? Blanks become "%20"; a HEAD request that must
// answer exactly 200 (redirects are not followed).
bool CheckFileOnlineExists(const QString &onlineFile);

// The local file name of a URL: the text after the last "/" (or ":") once the
// scheme is gone; blanks and a query string stay part of the name.
QString ExtractFileNameFromURL(const QString &url);

} // namespace UrlOperations
