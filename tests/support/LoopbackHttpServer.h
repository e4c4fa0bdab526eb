#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A real HTTP/1.1 server on 127.0.0.1 for tests, one thread per connection
// (so code that blocks the test's own thread can still be answered). Each
// path serves a Resource: a body or a generated pattern of any size, a
// status, extra headers, byte ranges, validators with If-Range, throttling,
// and faults (connections that drop or stall after N body bytes, bodies cut
// short, sizes that change between requests, wrong Content-Range, oversized
// headers, a status that changes after N answers). Unknown paths answer 404.
// Every request is recorded, with the connection it came over; connections
// close after each answer unless kept alive.
class LoopbackHttpServer {
public:
    struct Resource {
        QByteArray body;
        qint64 patternSize = -1; // >= 0: the body is patternBytes(0, patternSize)
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers; // e.g. {"Location", "/x"}
        bool ranges = true; // answer "Range: bytes=a-b" with 206
        int rangeAnswers = -1; // only the first N range requests get 206, later ones 200 (-1: all)
        bool sendLength = true; // Content-Length (else the end is the close)
        qint64 bytesPerSecond = 0; // per connection; 0 = full speed
        qint64 throttleFrom = 0; // the throttle holds only for answers starting at this byte or later
        // Request n of the path (from 0, one connection each) is sent at
        // connectionRates[n] bytes per second where listed and not 0; a
        // negative rate stalls before the first body byte.
        QList<qint64> connectionRates;
        qint64 dropAfter = -1; // close the connection after this many body bytes
        qint64 stallAfter = -1; // stop sending (keep it open) after this many
        int faultyAnswers = -1; // drop/stall only the first N answers long enough (-1: all)
        qint64 shortBy = 0; // the body ends this many bytes early, then a clean close
        QList<qint64> sizes; // pattern size of request n (the last one for later requests)
        quint8 variant = 0; // version of the pattern's content (same size, other bytes)
        QByteArray etag; // sent as ETag; If-Range compares with it
        QByteArray lastModified; // sent as Last-Modified; If-Range compares with it when no ETag
        bool wrongContentRange = false; // ranges not starting at 0 name one byte later in Content-Range
        int headerPadding = 0; // an extra header line of this many bytes
        int statusAnswers = -1; // only the first N requests get `status`, later ones `laterStatus`
        int laterStatus = 404;
    };
    struct Hit {
        QByteArray method;
        QByteArray path;
        QByteArray range; // the Range header, empty when none
        QByteArray userAgent;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        int connection = 0; // the connection it came over, from 1
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    quint16 port() const { return m_port; }
    QString url(const QString &path) const;
    void setResource(const QString &path, const Resource &r);
    void removeResource(const QString &path);
    // Changes the throttle of a resource already served (new connections).
    void setBytesPerSecond(const QString &path, qint64 bps);
    QList<Hit> hits() const;
    QList<Hit> hits(const QByteArray &path) const;
    void clearHits();
    // Keeps each connection open for the next request (HTTP/1.1 keep-alive)
    // where the answer's end is known; else every answer closes its connection.
    void setKeepAlive(bool keep) { m_keepAlive = keep; }
    // Requests whose answer is not yet wholly sent.
    int answersInProgress() const { return m_answering.load(); }

    // Deterministic content of a generated body (of a given version).
    static QByteArray patternBytes(qint64 offset, qint64 length, quint8 variant = 0);
    // MD5 of patternBytes(0, size, variant), 32 upper-case hex digits.
    static QString patternMd5(qint64 size, quint8 variant = 0);

private:
    void acceptLoop();
    // Reads one request and answers it; true when the connection stays open
    // for another (`pending`: bytes read past this request's head).
    bool serveRequest(int fd, int connection, QByteArray &pending);
    bool sendAll(int fd, const char *data, qint64 n);

    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answering{0};
    std::atomic<bool> m_keepAlive{false};
    int m_connectionCount = 0; // accept thread only
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    QMap<QString, Resource> m_resources;
    QMap<QString, int> m_faultsServed;
    QMap<QString, int> m_rangesServed;
    QMap<QString, int> m_requestsServed;
    QList<Hit> m_hits;
};

// Tests pass resources through data tables.
#include <QMetaType>
Q_DECLARE_METATYPE(LoopbackHttpServer::Resource)
