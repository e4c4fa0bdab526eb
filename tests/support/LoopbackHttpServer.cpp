/*
 * Serves scripted HTTP answers over loopback. The constructor binds a port and starts the accept
 * thread, which gives each connection its own thread running serveRequest until that returns
 * false. The test thread changes resources while connection threads read them, so m_mutex guards
 * the maps and the hit list, and each request works on its own copy of the resource. Sockets are
 * polled in 50 ms slices so that m_stop is noticed and the destructor can join the threads.
 */
#include "LoopbackHttpServer.h"
#include <QCryptographicHash>
#include <chrono>
#include <utility>
#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The few socket calls that differ between Winsock and POSIX. Winsock's
// handles are small numbers in practice: they are kept as int here too.
#ifdef Q_OS_WIN
constexpr int kNoSignal = 0;
void closeSocket(int fd)
{
    ::closesocket(static_cast<SOCKET>(fd));
}
// False on a timeout and on a poll error alike, so callers loop and look at m_stop again. A broken
// connection counts as ready; the recv or send that follows reports it.
bool pollOne(int fd, short events, int ms)
{
    WSAPOLLFD p{static_cast<SOCKET>(fd), events, 0};
    return ::WSAPoll(&p, 1, ms) > 0;
}
template <typename T>
void setOption(int fd, int level, int name, const T &value)
{
    ::setsockopt(static_cast<SOCKET>(fd), level, name, reinterpret_cast<const char *>(&value), sizeof value);
}
// Winsock wants starting once per process.
const bool winsockStarted = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();
#else
// Without this flag, sending to a connection the client has closed would raise SIGPIPE and end the
// test process instead of making send fail.
constexpr int kNoSignal = MSG_NOSIGNAL;
void closeSocket(int fd)
{
    ::close(fd);
}
bool pollOne(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, ms) > 0;
}
template <typename T>
void setOption(int fd, int level, int name, const T &value)
{
    ::setsockopt(fd, level, name, &value, sizeof value);
}
#endif

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a body of `size` bytes.
bool parseRange(const QByteArray &header, qint64 size, qint64 &first, qint64 &last)
{
    QByteArray v = header.trimmed();
    if (!v.startsWith("bytes="))
        return false;
    v = v.mid(6);
    // A list of ranges is not supported; false here leads serveRequest to answer 416.
    if (v.contains(','))
        return false;
    const qsizetype dash = v.indexOf('-');
    if (dash < 0)
        return false;
    const QByteArray a = v.left(dash).trimmed(), b = v.mid(dash + 1).trimmed();
    if (a.isEmpty()) {
        // Suffix form: of 1000 bytes, "bytes=-200" gives 800 to 999. A suffix longer than the body
        // starts at 0.
        const qint64 n = b.toLongLong();
        first = std::max<qint64>(0, size - n);
        last = size - 1;
    } else {
        first = a.toLongLong();
        // The last byte is inclusive and clamped: of 1000 bytes, "bytes=900-5000" gives 900 to
        // 999.
        last = b.isEmpty() ? size - 1 : std::min(b.toLongLong(), size - 1);
    }
    // The start may still lie past the end of the body or past last; the caller checks that.
    return true;
}

} // namespace

// Each byte depends only on its absolute offset and the variant, so a range holds the same bytes
// as that part of the whole body, and a huge body needs no storage.
QByteArray LoopbackHttpServer::patternBytes(qint64 offset, qint64 length, quint8 variant)
{
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) {
        const quint64 x = static_cast<quint64>(offset + i);
        out[i] = static_cast<char>(((x * 2654435761u >> 7) ^ (x >> 11) ^ (x >> 19)) ^ variant);
    }
    return out;
}

QString LoopbackHttpServer::patternMd5(qint64 size, quint8 variant)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    // Hashed in 1 MiB blocks, so that a large body is not held in memory whole.
    for (qint64 pos = 0; pos < size; pos += 1 << 20)
        h.addData(patternBytes(pos, std::min<qint64>(1 << 20, size - pos), variant));
    return QString::fromLatin1(h.result().toHex().toUpper());
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listenFd = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
    setOption(m_listenFd, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so several servers can run at once; getsockname
    // reads back which.
    addr.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 64) != 0)
        qFatal("LoopbackHttpServer: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket at once.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_stop = true;
    // The accept thread ends first: after this join nothing adds to m_connections, so the swap
    // below gets all the connection threads.
    m_acceptThread.join();
    closeSocket(m_listenFd);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    // Joined without the lock, because a connection thread may still need m_mutex to get through
    // its request; holding it here could deadlock.
    for (auto &t : connections)
        t.join();
}

QString LoopbackHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LoopbackHttpServer::setResource(const QString &path, const Resource &r)
{
    std::lock_guard lock(m_mutex);
    m_resources[path] = r;
    // Counting starts again, so setting a path anew replays its scripted faults, sizes and rates
    // from request 0.
    m_faultsServed[path] = 0;
    m_rangesServed[path] = 0;
    m_requestsServed[path] = 0;
}

void LoopbackHttpServer::removeResource(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_resources.remove(path);
}

void LoopbackHttpServer::setBytesPerSecond(const QString &path, qint64 bps)
{
    std::lock_guard lock(m_mutex);
    // Without this check, operator[] would create an empty resource that answers 200 for an
    // unknown path.
    if (m_resources.contains(path))
        m_resources[path].bytesPerSecond = bps;
}

QList<LoopbackHttpServer::Hit> LoopbackHttpServer::hits() const
{
    std::lock_guard lock(m_mutex);
    return m_hits;
}

QList<LoopbackHttpServer::Hit> LoopbackHttpServer::hits(const QByteArray &path) const
{
    // Takes no lock itself: hits() does, and m_mutex is not recursive.
    QList<Hit> out;
    for (const Hit &h : hits())
        if (h.path == path)
            out << h;
    return out;
}

void LoopbackHttpServer::clearHits()
{
    std::lock_guard lock(m_mutex);
    m_hits.clear();
}

void LoopbackHttpServer::acceptLoop()
{
    while (!m_stop) {
        if (!pollOne(m_listenFd, POLLIN, 50))
            continue;
        const int fd = static_cast<int>(::accept(m_listenFd, nullptr, nullptr));
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        const int connection = ++m_connectionCount;
        m_connections.emplace_back([this, fd, connection] {
            // Lives as long as the connection, so a request that arrived together with the one
            // before it is not lost.
            QByteArray pending;
            while (serveRequest(fd, connection, pending)) { }
            closeSocket(fd);
        });
    }
}

bool LoopbackHttpServer::sendAll(int fd, const char *data, qint64 n)
{
    while (n > 0) {
        if (m_stop)
            return false;
        if (!pollOne(fd, POLLOUT, 50))
            continue;
        // Capped at 1 GiB so that the length fits an int. send may take fewer bytes than offered,
        // hence the loop.
        const auto w = ::send(fd, data, static_cast<int>(std::min<qint64>(n, 1 << 30)), kNoSignal);
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

// Works in stages: read the head, record the hit and copy the resource, settle status and range,
// send the header, then send the body with its faults and throttle.
bool LoopbackHttpServer::serveRequest(int fd, int connection, QByteArray &pending)
{
    // The request head (a kept connection may have the next one pending).
    QByteArray head = std::exchange(pending, {});
    // Also limits how long a kept connection may idle: with no complete next request in five
    // seconds, it is closed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!head.contains("\r\n\r\n")) {
        if (m_stop || std::chrono::steady_clock::now() > deadline || head.size() > 65536)
            return false;
        if (!pollOne(fd, POLLIN, 50))
            continue;
        char buf[4096];
        const auto r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            return false;
        head.append(buf, r);
    }
    pending = head.mid(head.indexOf("\r\n\r\n") + 4);
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    // value() gives empty strings for missing parts, so a malformed request line is looked up like
    // any other path.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Hit hit;
    hit.method = requestLine.value(0);
    hit.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            hit.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    hit.range = hit.headers.value("range");
    hit.connection = connection;
    hit.userAgent = hit.headers.value("user-agent");

    // Counted from the request until its last bytes go out. Uncounted just
    // before they are sent, so that a client that has read them and opened
    // its next request is never counted twice (a throttled answer still
    // waits out its rate after the last bytes).
    ++m_answering;
    // end() may run before the last send, and the destructor runs on each way out; done keeps the
    // count from dropping twice.
    struct Answering {
        std::atomic<int> &count;
        bool done = false;
        void end()
        {
            if (!std::exchange(done, true))
                --count;
        }
        ~Answering() { end(); }
    } answering{m_answering};

    Resource res;
    bool found = false;
    int request = 0; // of this path, from 0
    {
        std::lock_guard lock(m_mutex);
        // Recorded before any byte of the answer goes out, so a client that has its answer finds
        // its request in hits().
        m_hits.append(hit);
        const QString path = QString::fromUtf8(hit.path);
        if (m_resources.contains(path)) {
            res = m_resources.value(path);
            found = true;
            request = m_requestsServed[path]++;
        }
    }
    // With sizes {100, 200}, request 0 gets 100 bytes and all later ones 200.
    if (!res.sizes.isEmpty())
        res.patternSize = res.sizes.value(std::min<qsizetype>(request, res.sizes.size() - 1));
    // With statusAnswers 2, requests 0 and 1 get status, and request 2 onwards laterStatus.
    if (res.statusAnswers >= 0 && request >= res.statusAnswers)
        res.status = res.laterStatus;
    // If-Range: a range only for the version the client names.
    if (!hit.headers.value("if-range").isEmpty()) {
        const QByteArray current = !res.etag.isEmpty() ? res.etag : res.lastModified;
        // Dropping the range sends the whole body, so a resuming client does not join bytes of two
        // versions. The hit already recorded keeps its Range.
        if (hit.headers.value("if-range") != current)
            hit.range.clear();
    }
    if (!found) {
        res.status = 404;
        res.body = "not found";
    }

    const qint64 size = res.patternSize >= 0 ? res.patternSize : res.body.size();
    qint64 first = 0, last = size - 1;
    int status = res.status;
    QByteArray extra;
    bool honourRange = res.ranges && !hit.range.isEmpty();
    if (honourRange && res.rangeAnswers >= 0) {
        std::lock_guard lock(m_mutex);
        int &served = m_rangesServed[QString::fromUtf8(hit.path)];
        // With rangeAnswers 1, the first range request sees 0 and is honoured; the second sees 1
        // and gets the whole body with 200.
        honourRange = served < res.rangeAnswers;
        ++served;
    }
    if (status == 200 && honourRange) {
        if (parseRange(hit.range, size, first, last) && first < size && first <= last) {
            status = 206;
            // Shifts the header alone: "bytes=100-199" is announced as 101-200, while the body
            // still holds bytes 100 to 199.
            const qint64 shift = res.wrongContentRange && first > 0 ? 1 : 0;
            extra += "Content-Range: bytes " + QByteArray::number(first + shift) + '-'
                + QByteArray::number(last + shift) + '/' + QByteArray::number(size) + "\r\n";
        } else {
            status = 416;
            extra += "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
            // These bounds make length 0, so a 416 carries no body.
            first = 0;
            last = -1;
        }
    }
    if (status == 200 && res.ranges)
        extra += "Accept-Ranges: bytes\r\n";
    if (!res.etag.isEmpty())
        extra += "ETag: " + res.etag + "\r\n";
    if (!res.lastModified.isEmpty())
        extra += "Last-Modified: " + res.lastModified + "\r\n";
    if (res.headerPadding > 0)
        extra += "X-Padding: " + QByteArray(res.headerPadding, 'p') + "\r\n";
    const qint64 length = std::max<qint64>(0, last - first + 1);

    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    // A cut body must end in a close as well: on a kept connection the client would go on waiting
    // for the missing bytes.
    const bool keep =
        m_keepAlive && res.sendLength && res.shortBy == 0 && hit.headers.value("connection").toLower() != "close";
    answer += keep ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &h : res.headers)
        answer += h.first + ": " + h.second + "\r\n";
    answer += extra;
    // States the full length even when shortBy cuts the body, which is how the client can tell
    // that bytes are missing.
    if (res.sendLength)
        answer += "Content-Length: " + QByteArray::number(length) + "\r\n";
    answer += "\r\n";
    if (!sendAll(fd, answer.constData(), answer.size()))
        return false;
    // HEAD gets the same header as GET, and it has advanced the path's request count too.
    if (hit.method == "HEAD")
        return keep;

    // Is this answer one of the faulty ones?
    qint64 dropAfter = res.dropAfter, stallAfter = res.stallAfter;
    // dropAfter wins when both are set.
    const qint64 faultAt = dropAfter >= 0 ? dropAfter : stallAfter;
    if (faultAt >= 0) {
        // A fault point outside this answer does not count: with dropAfter 500, a 300-byte range
        // goes out whole and uses up none of faultyAnswers.
        bool faulty = faultAt < length;
        if (faulty && res.faultyAnswers >= 0) {
            std::lock_guard lock(m_mutex);
            int &served = m_faultsServed[QString::fromUtf8(hit.path)];
            faulty = served < res.faultyAnswers;
            if (faulty)
                ++served;
        }
        if (!faulty)
            dropAfter = stallAfter = -1;
    }

    if (request < res.connectionRates.size() && res.connectionRates[request] > 0)
        res.bytesPerSecond = res.connectionRates[request];
    // Set after the fault check, so faultyAnswers does not limit these stalls.
    if (request < res.connectionRates.size() && res.connectionRates[request] < 0)
        stallAfter = 0;
    // Overrides connectionRates too: with throttleFrom 1000, an answer from byte 0 runs at full
    // speed and one resumed at 1000 is throttled.
    if (first < res.throttleFrom)
        res.bytesPerSecond = 0;
    const auto started = std::chrono::steady_clock::now();
    // About a twentieth of a second's worth, to spread the sending evenly: 100000 bytes per second
    // gives blocks of 5000, one each 50 ms.
    const qint64 chunk = res.bytesPerSecond > 0 ? std::clamp<qint64>(res.bytesPerSecond / 20, 256, 65536) : 65536;
    const qint64 toSend = std::max<qint64>(0, length - res.shortBy);
    qint64 sent = 0;
    while (sent < toSend) {
        if (m_stop)
            return false;
        qint64 n = std::min(chunk, toSend - sent);
        if (dropAfter >= 0)
            n = std::min(n, dropAfter - sent);
        if (stallAfter >= 0)
            n = std::min(n, stallAfter - sent);
        // Reached once sent equals the fault point: unthrottled with dropAfter 70000, blocks of
        // 65536 and 4464 go out, then n is 0.
        if (n <= 0) {
            if (dropAfter >= 0) {
                // Abrupt end: a reset, as a broken connection looks.
                setOption(fd, SOL_SOCKET, SO_LINGER, linger{1, 0});
                // The connection thread now closes the socket; the zero linger time turns that
                // close into a reset.
                return false;
            }
            // Stalled: keep the connection until the client gives up.
            while (!m_stop) {
                if (pollOne(fd, POLLIN, 50)) {
                    // What arrives is thrown away; reading is how the client's close is noticed.
                    char buf[256];
                    if (::recv(fd, buf, sizeof buf, 0) <= 0)
                        return false;
                }
            }
            return false;
        }
        const QByteArray data =
            res.patternSize >= 0 ? patternBytes(first + sent, n, res.variant) : res.body.mid(first + sent, n);
        if (sent + n == toSend)
            answering.end();
        if (!sendAll(fd, data.constData(), data.size()))
            return false;
        sent += n;
        if (res.bytesPerSecond > 0) {
            // Measured from the start of the body, not from the last block, so small delays do not
            // add up.
            const auto due = started + std::chrono::microseconds(sent * 1000000 / res.bytesPerSecond);
            while (!m_stop && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
        }
    }
    return keep;
}
