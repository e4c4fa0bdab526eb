/*
 * Runs one blocking HTTP request on a libcurl easy handle and turns the outcome into a Response.
 * perform sets the options, then libcurl drives three callbacks: onHeader collects the headers of
 * the current answer, onBody passes the body on, and onProgress watches the stall and speed
 * limits. They share one Transfer, and a callback that stops the transfer marks the reason there
 * or in the response. Afterwards classify turns those marks, or else libcurl's own code, into a
 * Failure, which selects the message. A Session lends its handle, so that a connection can outlive
 * the call.
 */
#include "platform/Http.h"
#include <QIODevice>
#include "platform/CurlCalls.h"
#include <chrono>

namespace Http {
namespace {

// Lives on perform's stack; the callbacks reach it through their user pointer. easy_perform calls
// them on the thread that called it, so the fields need no lock.
struct Transfer {
    const Request *request;
    Response *response;
    CURL *curl = nullptr;
    bool sinkFailed = false;
    bool accepted = false;
    bool stalled = false;
    bool tooSlow = false;
    bool headerTooLarge = false;
    qint64 headerBytes = 0;
    // Below zero, so the first progress call counts as a change even with 0 bytes and sets
    // lastChange.
    qint64 lastBytes = -1;
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
    // The low-speed window under way: when it began and the bytes at that moment.
    std::chrono::steady_clock::time_point windowStart = std::chrono::steady_clock::now();
    qint64 windowBytes = 0;
};

// Asks the caller about the answer once, before its first body byte.
bool acceptAnswer(Transfer *t)
{
    if (t->accepted)
        return true;
    // Set before the callback runs, so the question is put once for an answer; onHeader clears it
    // when the next status line arrives.
    t->accepted = true;
    if (!t->request->accept)
        return true;
    long status = 0;
    curlCalls().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // Filled in early because the callback receives this response and may read its status there.
    t->response->status = static_cast<int>(status);
    if (t->request->accept(static_cast<int>(status), *t->response))
        return true;
    t->response->refused = true;
    return false;
}

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Returning fewer than n bytes makes libcurl end the transfer with a write error.
    if (!acceptAnswer(t))
        return 0;
    if (t->request->onData) {
        if (!t->request->onData(data, static_cast<qint64>(n))) {
            t->response->aborted = true;
            return 0;
        }
    } else if (t->request->sink) {
        if (t->request->sink->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
            t->sinkFailed = true;
            return 0;
        }
    } else {
        t->response->body.append(data, static_cast<qsizetype>(n));
    }
    return n;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Trimming removes the line ending, so the blank line that closes a header becomes empty and
    // reaches the last branch below.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (redirect or 100-continue): keep only the last one's headers.
        t->response->headers.clear();
        t->accepted = false;
        // The size limit applies to each answer by itself; the headers of a chain of redirects do
        // not add up.
        t->headerBytes = 0;
    }
    t->headerBytes += static_cast<qint64>(n);
    if (t->request->maxHeaderBytes > 0 && t->headerBytes > t->request->maxHeaderBytes) {
        t->headerTooLarge = true;
        return 0;
    }
    if (const qsizetype colon = line.indexOf(':'); colon > 0 && !line.startsWith("HTTP/")) {
        t->response->headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    } else if (line.isEmpty()) {
        // The end of an answer's header: the caller decides now, not at a
        // first body byte that may never come. (An interim answer, or a
        // redirect that libcurl follows, is not the last one.)
        long status = 0;
        curlCalls().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
        // With followRedirects on, a 302 with a Location is not shown to the caller, while a 304
        // without one counts as the final answer.
        const bool followed =
            t->request->followRedirects && status >= 300 && status < 400 && !t->response->header("location").isEmpty();
        if (status >= 200 && !followed && !acceptAnswer(t))
            return 0;
    }
    return n;
}

// libcurl calls this repeatedly even while no data moves, which is what lets the limits act on a
// silent server. A nonzero result aborts the transfer.
int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // Stall limit: no new byte for that long ends the transfer (libcurl's own
    // low-speed check averages over several seconds and reacts late).
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != t->lastBytes) {
        t->lastBytes = dlnow;
        t->lastChange = now;
    } else if (t->request->stallTimeoutMs > 0
        && now - t->lastChange > std::chrono::milliseconds(t->request->stallTimeoutMs)) {
        t->stalled = true;
        return 1;
    }
    if (t->request->lowSpeedBytes > 0 && t->request->lowSpeedWindowMs > 0
        && now - t->windowStart >= std::chrono::milliseconds(t->request->lowSpeedWindowMs)) {
        // Windows follow one another and do not slide. With 1000 bytes per 5000 ms and a window
        // that began at 8000 bytes, a count of 8600 at its end means 600 arrived and the transfer
        // stops; at 9500 a new window begins from there.
        if (dlnow - t->windowBytes < t->request->lowSpeedBytes) {
            t->tooSlow = true;
            return 1;
        }
        t->windowStart = now;
        t->windowBytes = dlnow;
    }
    if (t->request->progress && !t->request->progress(dlnow, dltotal)) {
        t->response->aborted = true;
        return 1;
    }
    return 0;
}

// The marks are tested before rc, because for a transfer stopped by a callback libcurl reports
// just a write error or an abort, not the reason.
Failure classify(CURLcode rc, const Transfer &t)
{
    if (t.stalled)
        return Failure::Stalled;
    if (t.tooSlow)
        return Failure::TooSlow;
    if (t.response->refused)
        return Failure::Refused;
    if (t.headerTooLarge)
        return Failure::HeaderTooLarge;
    if (t.sinkFailed)
        return Failure::Write;
    if (t.response->aborted)
        return Failure::Aborted;
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Failure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        // Before any answer it is the connect limit.
        return t.response->status == 0 && t.lastBytes <= 0 ? Failure::Connect : Failure::Timeout;
    case CURLE_OUT_OF_MEMORY:
        // libcurl's own refusal of a giant header line (before any body).
        return t.response->status == 0 || !t.accepted ? Failure::HeaderTooLarge : Failure::Other;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR: return Failure::Dropped;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return Failure::Tls;
    case CURLE_WRITE_ERROR: return Failure::Write;
    default: return Failure::Other;
    }
}

} // namespace

QByteArray Response::header(const QByteArray &name) const
{
    // onHeader stores names in lower case, so lowering the asked name makes the match ignore case.
    // Of several headers with one name, the first is returned.
    const QByteArray lower = name.toLower();
    for (const auto &h : headers)
        if (h.first == lower)
            return h.second;
    return {};
}

// Loading and initialising libcurl is a side effect of the first call; the table it returns is not
// needed here.
void globalInit()
{
    curlCalls();
}

// Cleanup also closes the connection the handle kept open. A session that made no request has no
// handle, and then libcurl is not loaded just to destroy it.
Session::~Session()
{
    if (m_handle)
        curlCalls().easy_cleanup(static_cast<CURL *>(m_handle));
}

Response perform(const Request &request, Session *session)
{
    const CurlCalls &api = curlCalls();
    Response response;
    // After a failed load the pointers may be null, so this returns before the first use of one.
    if (!api.error.isEmpty()) {
        response.failure = Failure::Other;
        response.error = api.error;
        return response;
    }
    Transfer t{&request, &response};
    // A session's handle keeps its open connection across a reset, which
    // clears every option of the last request.
    CURL *curl = session ? static_cast<CURL *>(session->m_handle) : nullptr;
    if (curl)
        api.easy_reset(curl);
    else
        curl = api.easy_init();
    if (!curl) {
        response.error = QStringLiteral("curl_easy_init falhou");
        return response;
    }
    // From here the session owns the handle, and the cleanup at the end is skipped for it.
    if (session)
        session->m_handle = curl;
    t.curl = curl;
    const QByteArray url = request.url.toUtf8();
    api.easy_setopt(curl, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable with requests
    // on several threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, request.verifyTls ? 1L : 0L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, request.verifyTls ? 2L : 0L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    if (request.totalTimeoutMs > 0)
        api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
    const QByteArray user = request.userName.toUtf8();
    const QByteArray password = request.password.toUtf8();
    if (!user.isEmpty()) {
        api.easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        api.easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (request.bufferSize > 0)
        api.easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(request.bufferSize));
    if (request.port > 0)
        api.easy_setopt(curl, CURLOPT_PORT, static_cast<long>(request.port));
    const QByteArray agent = request.userAgent.toUtf8();
    if (!agent.isEmpty())
        api.easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    QByteArray range;
    if (request.rangeFrom >= 0) {
        // From 0 to 99 gives "0-99"; from 500 with no end gives "500-", the rest of the resource.
        range = QByteArray::number(request.rangeFrom) + '-'
            + (request.rangeTo >= 0 ? QByteArray::number(request.rangeTo) : QByteArray());
        api.easy_setopt(curl, CURLOPT_RANGE, range.constData());
    }
    if (request.method == "HEAD") {
        // Tells libcurl not to wait for a body, which an answer to HEAD does not carry even when
        // it announces a length.
        api.easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method == "POST") {
        api.easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer and does not copy the body, so the request must stay
        // unchanged until easy_perform returns. The size is given apart, so the body may contain
        // zero bytes.
        api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    curl_slist *headers = nullptr;
    for (const auto &h : request.headers)
        headers = api.slist_append(headers, (h.first + ": " + h.second).constData());
    // A name without a value removes the header libcurl may add by itself, so the body is sent
    // without waiting for a 100 answer.
    if (request.method == "POST")
        headers = api.slist_append(headers, "Expect:");
    if (headers)
        api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    // On a session's handle this pointer stays set after t is gone; the easy_reset at the next
    // request clears it before the handle is used again.
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    api.easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this line neither the stall limit nor the speed
    // limit would run.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = api.easy_perform(curl);
    // An answer without body (HEAD, empty 200) still goes past the caller.
    if (rc == CURLE_OK && !acceptAnswer(&t))
        response.transportOk = false;
    long status = 0;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Must come before classify, which reads the status to tell a time-out while connecting from a
    // later one.
    response.status = static_cast<int>(status);
    curl_off_t length = -1;
    if (api.easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.contentLength = length;
    // A refusal can come from the acceptAnswer call above while rc is still CURLE_OK, so refused
    // is tested as well.
    response.transportOk = rc == CURLE_OK && !response.refused;
    if (!response.transportOk)
        response.failure = classify(rc, t);
    switch (response.failure) {
    case Failure::None: break;
    case Failure::Stalled:
        // Rounded up to whole seconds: 1500 ms is shown as 2, and 200 ms as 1 instead of 0.
        response.error = QStringLiteral("nenhum dado recebido por %1 s").arg((request.stallTimeoutMs + 999) / 1000);
        break;
    case Failure::TooSlow:
        response.error = QStringLiteral("menos de %1 bytes recebidos em %2 s")
                             .arg(request.lowSpeedBytes)
                             .arg((request.lowSpeedWindowMs + 999) / 1000);
        break;
    case Failure::Refused: response.error = QStringLiteral("resposta recusada (status %1)").arg(response.status); break;
    case Failure::HeaderTooLarge:
        response.error = QStringLiteral("o cabeçalho da resposta do servidor é grande demais");
        break;
    case Failure::Dropped:
        response.error =
            QStringLiteral("a conexão caiu antes do fim dos dados (%1)").arg(QString::fromUtf8(api.easy_strerror(rc)));
        break;
    case Failure::Connect:
        response.error =
            QStringLiteral("não foi possível conectar ao servidor (%1)").arg(QString::fromUtf8(api.easy_strerror(rc)));
        break;
    case Failure::Write: response.error = QStringLiteral("falha ao gravar os dados recebidos"); break;
    default: response.error = QString::fromUtf8(api.easy_strerror(rc)); break;
    }
    if (headers) {
        // The handle stays with the session: it must not point at the freed list.
        if (session)
            api.easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
        // libcurl uses the list without copying it, so it can be freed only now that the transfer
        // is over.
        api.slist_free_all(headers);
    }
    if (!session)
        api.easy_cleanup(curl);
    return response;
}

} // namespace Http
