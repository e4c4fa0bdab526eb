#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QIODevice;

// HTTP(S) over libcurl, one blocking request at a time per call (callers on
// worker threads may run several at once). Every request has a bounded
// connect time and a stall limit, so nothing waits for ever.
namespace Http {

struct Request {
    QString url;
    QByteArray method = "GET"; // GET, HEAD, POST
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;               // POST body
    QString userAgent;
    bool followRedirects = false;
    bool verifyTls = true;
    int connectTimeoutMs = 15000;
    // The transfer fails when fewer than 1 byte/s arrive for this long.
    int stallTimeoutMs = 30000;
    // 0: no limit on the whole request.
    int totalTimeoutMs = 0;
    // Byte range (inclusive); rangeFrom < 0 asks for the whole resource.
    qint64 rangeFrom = -1;
    qint64 rangeTo = -1;
    // When set, the body goes here instead of Response::body.
    QIODevice *sink = nullptr;
    // Called as data arrives; return false to abort the transfer.
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct Response {
    bool transportOk = false; // false: no answer (refused, timeout, TLS, aborted)
    int status = 0;           // HTTP status of the last answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // of the last answer, names lower-cased
    qint64 contentLength = -1; // from the answer's headers, -1 when unknown
    QString error;             // readable reason when not ok
    bool aborted = false;      // the progress callback stopped it
    bool ok() const { return transportOk && status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;
};

// Once, before any thread makes requests (the program's entry and tests call it).
void globalInit();

Response perform(const Request &request);

} // namespace Http
