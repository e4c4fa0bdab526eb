#include "transfers/SegmentedDownloader.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "transfers/SegmentPlan.h"
#include "transfers/TransferTimeouts.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace {

constexpr int ReceiveBuffer = 256 * 1024;

struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1; // -1 for "*"
};

// "bytes 100-199/1000"
ContentRange parseContentRange(const QByteArray &value)
{
    ContentRange r;
    QByteArray v = value.trimmed();
    if (!v.toLower().startsWith("bytes "))
        return r;
    v = v.mid(6).trimmed();
    const qsizetype dash = v.indexOf('-'), slash = v.indexOf('/');
    if (dash <= 0 || slash <= dash)
        return r;
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 first = v.left(dash).toLongLong(&ok1);
    const qint64 last = v.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    const QByteArray total = v.mid(slash + 1);
    const qint64 t = total == "*" ? -1 : total.toLongLong(&ok3);
    if (!ok1 || !ok2 || (total != "*" && !ok3))
        return r;
    return {first, last, t};
}

QString seconds(int programMs)
{
    return QString::number((programMs + 999) / 1000);
}

// Why one request did not bring what was asked, in words for the user.
QString reasonOf(const Http::Response &a, int stallMs, const QString &refusal)
{
    switch (a.failure) {
    case Http::Failure::Stalled:
        return QStringLiteral("nenhum dado recebido do servidor por %1 s").arg(seconds(stallMs));
    case Http::Failure::Refused:
        return refusal.isEmpty() ? QStringLiteral("o servidor respondeu %1").arg(a.status) : refusal;
    case Http::Failure::None:
        return a.status >= 300 ? QStringLiteral("o servidor respondeu %1").arg(a.status) : QString();
    default: return a.error;
    }
}

} // namespace

SegmentedDownloader::SegmentedDownloader()
    : ConnectTimeoutMs(TransferTimeouts::ConnectMs), StallTimeoutMs(TransferTimeouts::StallMs),
      NoProgressLimitMs(TransferTimeouts::NoProgressMs),
      LowSpeedBytesPerSecond(TransferTimeouts::LowSpeedBytesPerSecond),
      LowSpeedWindowMs(TransferTimeouts::LowSpeedWindowMs)
{
}

SegmentedDownloader::~SegmentedDownloader()
{
    stop();
    wait();
}

void SegmentedDownloader::setUrl(const QString &url)
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_url = url;
}

QString SegmentedDownloader::url() const
{
    std::lock_guard lock(m_mutex);
    return m_url;
}

void SegmentedDownloader::setLocalFile(const QString &path)
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_localFile = path;
}

QString SegmentedDownloader::localFile() const
{
    std::lock_guard lock(m_mutex);
    return m_localFile;
}

void SegmentedDownloader::clearSegments()
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_state.items.clear();
    m_state.ETag.clear();
    m_state.LastModified.clear();
}

void SegmentedDownloader::appendSegment(const ResourceStateItem &item)
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_state.items.append(item);
}

void SegmentedDownloader::setResourceSize(qint64 size)
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_state.ResourceSize = size;
}

void SegmentedDownloader::setValidator(const QString &etag, const QString &lastModified)
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_state.ETag = etag;
    m_state.LastModified = lastModified;
}

ResourceState SegmentedDownloader::resourceState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

qint64 SegmentedDownloader::resourceSize() const
{
    std::lock_guard lock(m_mutex);
    return m_state.ResourceSize;
}

qint64 SegmentedDownloader::bytesDone() const
{
    std::lock_guard lock(m_mutex);
    return m_state.bytesDone();
}

qint64 SegmentedDownloader::tick() const
{
    return Platform::clock().tickCount();
}

double SegmentedDownloader::elapsedSeconds() const
{
    std::lock_guard lock(m_mutex);
    if (m_status.load() == psUnknown)
        return 0;
    const qint64 end = m_endTick >= 0 ? m_endTick : tick();
    return std::max<qint64>(0, end - m_startTick) / 1000.0;
}

double SegmentedDownloader::speed() const
{
    const double elapsed = elapsedSeconds();
    if (elapsed <= 0)
        return 0;
    std::lock_guard lock(m_mutex);
    return std::max<qint64>(0, m_state.bytesDone() - m_bytesAtStart) / elapsed;
}

double SegmentedDownloader::remainingSeconds() const
{
    const double s = speed();
    std::lock_guard lock(m_mutex);
    if (m_state.ResourceSize <= 0 || s <= 0)
        return 0;
    return std::max<qint64>(0, m_state.ResourceSize - m_state.bytesDone()) / s;
}

QString SegmentedDownloader::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void SegmentedDownloader::setError(const QString &e)
{
    std::lock_guard lock(m_mutex);
    if (m_error.isEmpty())
        m_error = e;
}

bool SegmentedDownloader::start()
{
    if (m_busy.exchange(true))
        return false;
    if (m_controller.joinable())
        m_controller.join();
    m_stop = false;
    m_giveUp = false;
    {
        std::lock_guard lock(m_mutex);
        m_error.clear();
        m_startTick = tick();
        m_endTick = -1;
        m_bytesAtStart = m_state.bytesDone();
    }
    m_lastProgressTick = tick();
    m_status = psProcess;
    m_controller = std::thread([this] { run(); });
    return true;
}

void SegmentedDownloader::stop()
{
    m_stop = true;
}

void SegmentedDownloader::wait()
{
    if (m_controller.joinable())
        m_controller.join();
}

void SegmentedDownloader::giveUp(const QString &reason)
{
    setError(reason);
    m_giveUp = true;
}

QString SegmentedDownloader::tooSlow() const
{
    return QStringLiteral("o servidor enviou menos de %1 bytes por segundo durante %2 s")
        .arg(LowSpeedBytesPerSecond)
        .arg(seconds(LowSpeedWindowMs));
}

void SegmentedDownloader::noteProgress()
{
    m_lastProgressTick = tick();
}

bool SegmentedDownloader::keepGoing()
{
    if (m_stop || m_giveUp)
        return false;
    if (NoProgressLimitMs > 0 && tick() - m_lastProgressTick.load() > NoProgressLimitMs) {
        giveUp(QStringLiteral("nenhum dado recebido do servidor por %1 s").arg(seconds(NoProgressLimitMs)));
        return false;
    }
    return true;
}

bool SegmentedDownloader::pause(int programMs)
{
    // In short steps, so a stop is not kept waiting.
    const int realMs = Platform::clock().timerInterval(programMs);
    for (int waited = 0; waited < realMs && keepGoing(); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, realMs - waited)));
    return keepGoing();
}

void SegmentedDownloader::prepareRequest(Http::Request &r)
{
    r.url = url();
    r.userName = UserName;
    r.password = Password;
    r.port = Port;
    r.followRedirects = true;
    r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
    TransferTimeouts::setLowSpeed(r, LowSpeedBytesPerSecond, LowSpeedWindowMs);
    r.progress = [this](qint64, qint64) { return keepGoing(); };
}

SegmentedDownloader::Probe SegmentedDownloader::probe()
{
    Probe p;
    QString reason;
    for (int attempt = 0; attempt < std::max(1, TryCount) && keepGoing(); ++attempt) {
        if (attempt > 0 && !pause(TransferTimeouts::RetryPauseMs))
            break;
        Http::Request r;
        prepareRequest(r);
        r.rangeFrom = 0;
        r.rangeTo = 0;
        // Status and headers are all we need.
        r.accept = [](int, const Http::Response &) { return false; };
        const Http::Response a = Http::perform(r);
        if (a.failure == Http::Failure::Refused && (a.status == 206 || a.status == 200)) {
            noteProgress();
            p.etag = QString::fromLatin1(a.header("etag"));
            p.lastModified = QString::fromLatin1(a.header("last-modified"));
            p.ok = true;
            if (a.status == 206) {
                const ContentRange cr = parseContentRange(a.header("content-range"));
                p.ranges = cr.first == 0 && cr.total > 0;
                p.size = cr.total;
            } else {
                bool ok = false;
                const qint64 len = a.header("content-length").toLongLong(&ok);
                p.size = ok ? len : -1;
            }
            return p;
        }
        reason = reasonOf(a, StallTimeoutMs, QStringLiteral("o servidor respondeu %1").arg(a.status));
    }
    if (!reason.isEmpty())
        setError(reason);
    return p;
}

bool SegmentedDownloader::prepareFile(qint64 size)
{
    QFile f(localFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(QStringLiteral("não foi possível criar %1 (%2)").arg(f.fileName(), f.errorString()));
        return false;
    }
    if (size > 0 && !f.resize(size)) {
        setError(QStringLiteral("sem espaço em disco para %1").arg(f.fileName()));
        return false;
    }
    return true;
}

bool SegmentedDownloader::complete() const
{
    std::lock_guard lock(m_mutex);
    const ResourceState &s = m_state;
    if (s.items.isEmpty() || s.ResourceSize <= 0)
        return false;
    qint64 covered = 0;
    for (const auto &i : s.items) {
        if (i.BytesToProceed < 0 || i.BytesProceed != i.BytesToProceed)
            return false;
        covered += i.BytesToProceed;
    }
    return covered == s.ResourceSize && QFileInfo(m_localFile).size() == s.ResourceSize;
}

void SegmentedDownloader::run()
{
    const Probe p = probe();
    bool whole = false;
    if (p.ok && running()) {
        const ResourceState saved = resourceState();
        const qint64 localSize = QFileInfo::exists(localFile()) ? QFileInfo(localFile()).size() : -1;
        // A state without a validator comes from before validators were
        // kept: its size and file still have to fit.
        const bool sameVersion = saved.ETag.isEmpty() && saved.LastModified.isEmpty()
            ? true
            : (!saved.ETag.isEmpty() ? saved.ETag == p.etag : saved.LastModified == p.lastModified);
        if (sameVersion && SegmentPlan::canContinue(saved, p.size, p.ranges, localSize)) {
            // continue every segment where it stopped
            std::lock_guard lock(m_mutex);
            m_state.ETag = p.etag;
            m_state.LastModified = p.lastModified;
        } else if (p.ranges) {
            if (prepareFile(p.size)) {
                std::lock_guard lock(m_mutex);
                m_state.ResourceSize = p.size;
                m_state.items = SegmentPlan::split(p.size, ThreadCount);
                m_state.ETag = p.etag;
                m_state.LastModified = p.lastModified;
                m_bytesAtStart = 0;
            } else {
                m_status = psFailed;
            }
        } else {
            // No ranges (or no size): one transfer of the whole file.
            whole = true;
            std::lock_guard lock(m_mutex);
            m_state.ResourceSize = std::max<qint64>(0, p.size);
            m_state.items = {{0, p.size, 0}};
            m_state.ETag = p.etag;
            m_state.LastModified = p.lastModified;
            m_bytesAtStart = 0;
        }
    }

    if (!p.ok) {
        m_status = m_stop ? psTerminated : psFailed;
    } else if (m_status == psProcess && running()) {
        bool ok;
        if (whole) {
            ok = runWhole();
        } else {
            // One connection per thread, ThreadCount at most; each takes
            // segments until none is left.
            int n;
            {
                std::lock_guard lock(m_mutex);
                n = static_cast<int>(std::min<qsizetype>(m_state.items.size(), std::max(1, ThreadCount)));
                m_claimed.assign(static_cast<size_t>(m_state.items.size()), false);
            }
            std::vector<std::thread> workers;
            for (int i = 0; i < n; ++i)
                workers.emplace_back([this] {
                    int index = -1;
                    if (nextSegment(index))
                        runSegment(index);
                });
            for (auto &w : workers)
                w.join();
            ok = complete();
            if (!ok && !m_stop && lastError().isEmpty())
                setError(QStringLiteral("o arquivo não ficou completo"));
        }
        m_status = ok ? psSuccess : (m_stop && !m_giveUp ? psTerminated : psErrors);
    } else if (m_status == psProcess) {
        m_status = m_stop ? psTerminated : psErrors;
    }
    {
        std::lock_guard lock(m_mutex);
        m_endTick = tick();
    }
    m_busy = false;
    if (OnFinished)
        OnFinished();
}

void SegmentedDownloader::runSegment(int index)
{
    QFile file(localFile());
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        giveUp(QStringLiteral("não foi possível abrir %1 (%2)").arg(file.fileName(), file.errorString()));
        return;
    }
    int failures = 0;
    QString cause;
    while (running()) {
        ResourceStateItem seg;
        qint64 size;
        QByteArray validator;
        {
            std::lock_guard lock(m_mutex);
            seg = m_state.items[index];
            size = m_state.ResourceSize;
            // If-Range takes a strong ETag or a date.
            if (!m_state.ETag.isEmpty() && !m_state.ETag.startsWith(QLatin1String("W/")))
                validator = m_state.ETag.toLatin1();
            else if (!m_state.LastModified.isEmpty())
                validator = m_state.LastModified.toLatin1();
        }
        if (seg.complete()) {
            if (!nextSegment(index))
                return;
            failures = 0;
            cause.clear();
            continue;
        }
        if (failures >= std::max(1, TryCount)) {
            setError(QStringLiteral("%1 (%2 tentativas)")
                         .arg(cause.isEmpty() ? QStringLiteral("falha na transferência") : cause)
                         .arg(failures));
            return;
        }
        if (failures > 0 && !pause(TransferTimeouts::RetryPauseMs))
            return;
        const qint64 from = seg.ResourcePos + seg.BytesProceed;
        const qint64 to = seg.ResourcePos + seg.BytesToProceed - 1;
        if (!file.seek(from)) {
            giveUp(QStringLiteral("não foi possível posicionar em %1 de %2").arg(from).arg(file.fileName()));
            return;
        }
        qint64 received = 0;
        bool writeFailed = false;
        QString refusal;
        Http::Request r;
        prepareRequest(r);
        r.bufferSize = ReceiveBuffer;
        r.rangeFrom = from;
        r.rangeTo = to;
        if (!validator.isEmpty())
            r.headers.append({"If-Range", validator});
        // Only the part asked for may land at this offset: a 200 (the whole
        // file, or a changed one) or another range is refused before a byte
        // is written.
        r.accept = [&, from, to, size](int status, const Http::Response &a) {
            if (status == 200 && !validator.isEmpty()) {
                refusal = QStringLiteral("o arquivo mudou no servidor durante o download");
                giveUp(refusal + QStringLiteral("; ele será baixado de novo desde o início"));
                return false;
            }
            if (status == 200) {
                refusal = QStringLiteral("o servidor ignorou o pedido de intervalo (respondeu 200 em vez de 206)");
                return false;
            }
            if (status != 206) {
                refusal = QStringLiteral("o servidor respondeu %1").arg(status);
                return false;
            }
            const QByteArray got = a.header("content-range");
            const ContentRange cr = parseContentRange(got);
            if (cr.first != from || (cr.total >= 0 && cr.total != size)) {
                refusal = QStringLiteral("o servidor enviou o intervalo errado (pedido %1-%2, recebido \"%3\")")
                              .arg(from)
                              .arg(to)
                              .arg(QString::fromLatin1(got.left(80)));
                return false;
            }
            return true;
        };
        r.onData = [&](const char *data, qint64 n) {
            if (!running())
                return false;
            // The end is read each time: another connection may have taken
            // over the segment's second half meanwhile (never closer than
            // the receive buffer to what is being written).
            qint64 room;
            {
                std::lock_guard lock(m_mutex);
                const ResourceStateItem &it = m_state.items[index];
                room = it.BytesToProceed - it.BytesProceed;
            }
            const qint64 take = std::max<qint64>(0, std::min(n, room));
            if (take > 0 && file.write(data, take) != take) {
                writeFailed = true;
                return false;
            }
            received += take;
            {
                std::lock_guard lock(m_mutex);
                m_state.items[index].BytesProceed += take;
            }
            if (take > 0)
                noteProgress();
            return take == n; // more than asked for: the segment is done
        };
        const Http::Response a = Http::perform(r);
        if (writeFailed) {
            giveUp(QStringLiteral("falha ao gravar %1 (%2)").arg(file.fileName(), file.errorString()));
            return;
        }
        // Progress was made: the connection is worth trying again; not when
        // it came too slowly, or a trickling server would be tried for ever.
        if (received > 0 && a.failure != Http::Failure::TooSlow) {
            failures = 0;
            continue;
        }
        ++failures;
        const QString why = a.failure == Http::Failure::TooSlow ? tooSlow() : reasonOf(a, StallTimeoutMs, refusal);
        cause = why.isEmpty() ? QStringLiteral("o servidor não enviou dados") : why;
    }
}

bool SegmentedDownloader::nextSegment(int &index)
{
    std::lock_guard lock(m_mutex);
    m_claimed.resize(static_cast<size_t>(m_state.items.size()), false);
    for (qsizetype i = 0; i < m_state.items.size(); ++i)
        if (!m_claimed[static_cast<size_t>(i)] && !m_state.items[i].complete()) {
            m_claimed[static_cast<size_t>(i)] = true;
            index = static_cast<int>(i);
            return true;
        }
    if (m_state.items.size() >= MaxSegments)
        return false;
    const qint64 margin = std::max<qint64>(MinSplitBytes, ReceiveBuffer);
    qsizetype victim = -1;
    qint64 most = 0;
    for (qsizetype i = 0; i < m_state.items.size(); ++i) {
        const ResourceStateItem &it = m_state.items[i];
        const qint64 remaining = it.BytesToProceed - it.BytesProceed;
        if (remaining > most) {
            most = remaining;
            victim = i;
        }
    }
    if (victim < 0 || most < 2 * margin)
        return false;
    ResourceStateItem &v = m_state.items[victim];
    const qint64 keep = std::max(margin, most / 2);
    const qint64 pos = v.ResourcePos + v.BytesProceed + keep;
    const qint64 length = v.ResourcePos + v.BytesToProceed - pos;
    v.BytesToProceed -= length;
    m_state.items.append({pos, length, 0});
    m_claimed.push_back(true);
    index = static_cast<int>(m_state.items.size() - 1);
    return true;
}

bool SegmentedDownloader::runWhole()
{
    int failures = 0;
    QString cause;
    while (running() && failures < std::max(1, TryCount)) {
        if (failures > 0 && !pause(TransferTimeouts::RetryPauseMs))
            break;
        QFile file(localFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            giveUp(QStringLiteral("não foi possível criar %1 (%2)").arg(file.fileName(), file.errorString()));
            return false;
        }
        qint64 expected;
        {
            std::lock_guard lock(m_mutex);
            m_state.items[0].BytesProceed = 0;
            expected = m_state.items[0].BytesToProceed; // -1: unknown
        }
        bool writeFailed = false, tooMuch = false;
        QString refusal;
        qint64 written = 0;
        Http::Request r;
        prepareRequest(r);
        r.bufferSize = ReceiveBuffer;
        r.accept = [&](int status, const Http::Response &a) {
            if (status != 200) {
                refusal = QStringLiteral("o servidor respondeu %1").arg(status);
                return false;
            }
            bool ok = false;
            const qint64 announced = a.header("content-length").toLongLong(&ok);
            if (ok && expected >= 0 && announced != expected) {
                refusal =
                    QStringLiteral("o tamanho do arquivo no servidor mudou entre dois pedidos (%1, depois %2 bytes)")
                        .arg(expected)
                        .arg(announced);
                return false;
            }
            if (ok && expected < 0) {
                expected = announced;
                std::lock_guard lock(m_mutex);
                m_state.items[0].BytesToProceed = announced;
                m_state.ResourceSize = announced;
            }
            return true;
        };
        r.onData = [&](const char *data, qint64 n) {
            if (!running())
                return false;
            if (expected >= 0 && written + n > expected) {
                tooMuch = true; // never more than the announced size
                return false;
            }
            if (file.write(data, n) != n) {
                writeFailed = true;
                return false;
            }
            written += n;
            noteProgress();
            std::lock_guard lock(m_mutex);
            m_state.items[0].BytesProceed = written;
            if (m_state.items[0].BytesToProceed < 0)
                m_state.ResourceSize = written;
            return true;
        };
        const Http::Response a = Http::perform(r);
        if (writeFailed) {
            giveUp(QStringLiteral("falha ao gravar %1 (%2)").arg(file.fileName(), file.errorString()));
            return false;
        }
        if (tooMuch) {
            cause = QStringLiteral("o servidor enviou mais dados que o tamanho anunciado (%1 bytes)").arg(expected);
        } else if (a.transportOk && a.status == 200) {
            if (expected < 0 || written == expected) {
                std::lock_guard lock(m_mutex);
                ResourceStateItem &item = m_state.items[0];
                item.BytesToProceed = written;
                m_state.ResourceSize = written;
                return written > 0 || expected == 0;
            }
            cause = QStringLiteral("o servidor enviou %1 de %2 bytes").arg(written).arg(expected);
        } else {
            const QString why = a.failure == Http::Failure::TooSlow ? tooSlow() : reasonOf(a, StallTimeoutMs, refusal);
            cause = why.isEmpty() ? QStringLiteral("o servidor não enviou o arquivo") : why;
        }
        if (written > 0)
            noteProgress();
        ++failures;
    }
    if (!cause.isEmpty())
        setError(failures > 1 ? QStringLiteral("%1 (%2 tentativas)").arg(cause).arg(failures) : cause);
    return false;
}
