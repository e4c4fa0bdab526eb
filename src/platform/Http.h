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
    QByteArray body; // POST body
    QString userAgent;
    bool followRedirects = false;
    bool verifyTls = true;
    int connectTimeoutMs = 15000;
    // The transfer fails when no byte arrives for this long (from the start
    // of the request, so a server that accepts and never answers fails too).
    int stallTimeoutMs = 30000;
    // 0: no limit on the whole request.
    int totalTimeoutMs = 0;
    // Lowest speed: fewer than lowSpeedBytes arriving within any window of
    // lowSpeedWindowMs (counted from the start of the request) ends the
    // transfer (Failure::TooSlow), as libcurl's low-speed limit does; a
    // server that trickles a byte now and then never trips the stall limit.
    // 0 in either: no such limit.
    qint64 lowSpeedBytes = 0;
    int lowSpeedWindowMs = 0;
    // Byte range (inclusive); rangeFrom < 0 asks for the whole resource.
    qint64 rangeFrom = -1;
    qint64 rangeTo = -1;
    // Account and port (0: the scheme's port); empty user: no authentication.
    QString userName;
    QString password;
    int port = 0;
    // Receive buffer of libcurl in bytes (0: its default).
    int bufferSize = 0;
    // The answer's header lines together may not exceed this; a larger
    // header ends the transfer (Failure::HeaderTooLarge).
    int maxHeaderBytes = 64 * 1024;
    // When set, the body goes here instead of Response::body.
    QIODevice *sink = nullptr;
    // When set, the body is handed here instead (before `sink`); return false
    // to abort the transfer.
    std::function<bool(const char *data, qint64 size)> onData;
    // Called once with the answer's status and headers before its first body
    // byte; return false to refuse the body (nothing is delivered, the
    // transfer is aborted and Response::refused is set).
    std::function<bool(int status, const struct Response &headers)> accept;
    // Called as data arrives; return false to abort the transfer.
    std::function<bool(qint64 done, qint64 total)> progress;
};

// Why a request did not give a complete answer.
enum class Failure {
    None,
    Connect, // no connection (refused, unknown host, connect time-out)
    Stalled, // no byte for stallTimeoutMs
    TooSlow, // fewer than lowSpeedBytes in a window of lowSpeedWindowMs
    Timeout, // totalTimeoutMs reached
    HeaderTooLarge, // the answer's header passed maxHeaderBytes
    Dropped, // the connection ended before the announced end of the body
    Refused, // the accept callback refused the answer
    Aborted, // the progress or data callback stopped it
    Write, // the sink could not take the data
    Tls, // certificate or TLS handshake
    Other,
};

struct Response {
    bool transportOk = false; // false: no answer (refused, timeout, TLS, aborted)
    int status = 0; // HTTP status of the last answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // of the last answer, names lower-cased
    qint64 contentLength = -1; // from the answer's headers, -1 when unknown
    QString error; // readable reason when not ok
    bool aborted = false; // the progress or data callback stopped it
    bool refused = false; // the accept callback refused the answer
    Failure failure = Failure::None;
    bool ok() const { return transportOk && status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;
};

// Once, before any thread makes requests (the program's entry and tests call it).
void globalInit();

// The connection of one thread's requests, kept from one to the next: a
// request to the same server goes over the connection the last one left
// open (one that ended cleanly; an aborted transfer closes it). A new
// connection costs a handshake, and a server that rates each connection on
// its own may give a new one a slower rate. Used by one thread at a time.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

private:
    friend Response perform(const Request &request, Session *session);
    void *m_handle = nullptr; // libcurl's easy handle, made at the first request
};

// Without a session, the request has a connection of its own.
Response perform(const Request &request, Session *session = nullptr);

} // namespace Http
