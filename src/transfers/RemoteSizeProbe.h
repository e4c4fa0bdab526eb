#pragma once
#include <QString>

// Is a downloaded package still the server's? Compares the size the server
// announces for a URL with the size of the local copy.
namespace RemoteSizeProbe {

// The URL without its query and fragment, as the probe asks for it.
QString probeAddress(const QString &url);

// The announced size (Content-Length of a HEAD request to the URL's own
// scheme, host and port, no redirects followed, bounded waits); 0 when the
// server does not answer 2xx or announces none.
qint64 remoteSize(const QString &url);

// The size of the local file; 0 when missing or unreadable.
qint64 localSize(const QString &path);

// True when both sizes are the same and neither is 0 (VerificaIntegridadeFirmware).
bool sameSize(const QString &url, const QString &localPath);

} // namespace RemoteSizeProbe
