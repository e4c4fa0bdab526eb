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

} // namespace

SegmentedDownloader::SegmentedDownloader()
    : ConnectTimeoutMs(TransferTimeouts::ConnectMs), StallTimeoutMs(TransferTimeouts::StallMs)
{
}

SegmentedDownloader::~SegmentedDownloader()
{
    stop();
    wait();
}

void SegmentedDownloader::setUrl(const QString &url)
{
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

qint64 SegmentedDownloader::tick() const { return Platform::clock().tickCount(); }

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
    {
        std::lock_guard lock(m_mutex);
        m_error.clear();
        m_startTick = tick();
        m_endTick = -1;
        m_bytesAtStart = m_state.bytesDone();
    }
    m_status = psProcess;
    m_controller = std::thread([this] { run(); });
    return true;
}

void SegmentedDownloader::stop() { m_stop = true; }

void SegmentedDownloader::wait()
{
    if (m_controller.joinable())
        m_controller.join();
}

bool SegmentedDownloader::pause(int programMs) const
{
    // In short steps, so a stop is not kept waiting.
    const int realMs = Platform::clock().timerInterval(programMs);
    for (int waited = 0; waited < realMs && !m_stop; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, realMs - waited)));
    return !m_stop;
}

SegmentedDownloader::Probe SegmentedDownloader::probe()
{
    Probe p;
    for (int attempt = 0; attempt < std::max(1, TryCount) && !m_stop; ++attempt) {
        if (attempt > 0 && !pause(TransferTimeouts::RetryPauseMs))
            break;
        Http::Request r;
        r.url = url();
        r.userName = UserName;
        r.password = Password;
        r.port = Port;
        r.followRedirects = true;
        r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
        r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
        r.rangeFrom = 0;
        r.rangeTo = 0;
        r.progress = [this](qint64, qint64) { return !m_stop.load(); };
        // Status and headers are all we need.
        r.accept = [](int, const Http::Response &) { return false; };
        const Http::Response a = Http::perform(r);
        if (a.status == 206) {
            const ContentRange cr = parseContentRange(a.header("content-range"));
            p.ok = true;
            p.ranges = cr.first == 0 && cr.total > 0;
            p.size = cr.total;
            return p;
        }
        if (a.status == 200) {
            p.ok = true;
            p.ranges = false;
            bool ok = false;
            const qint64 len = a.header("content-length").toLongLong(&ok);
            p.size = ok ? len : -1;
            return p;
        }
        setError(a.status ? QStringLiteral("o servidor respondeu %1").arg(a.status) : a.error);
    }
    return p;
}

bool SegmentedDownloader::prepareFile(qint64 size)
{
    QFile f(localFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(QStringLiteral("não foi possível criar %1").arg(f.fileName()));
        return false;
    }
    if (size > 0 && !f.resize(size)) {
        setError(QStringLiteral("sem espaço para %1").arg(f.fileName()));
        return false;
    }
    return true;
}

void SegmentedDownloader::run()
{
    const Probe p = probe();
    bool whole = false;
    if (p.ok && !m_stop) {
        const ResourceState saved = resourceState();
        const qint64 localSize = QFileInfo::exists(localFile()) ? QFileInfo(localFile()).size() : -1;
        if (SegmentPlan::canContinue(saved, p.size, p.ranges, localSize)) {
            // continue every segment where it stopped
        } else if (p.ranges) {
            if (prepareFile(p.size)) {
                std::lock_guard lock(m_mutex);
                m_state.ResourceSize = p.size;
                m_state.items = SegmentPlan::split(p.size, ThreadCount);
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
            m_bytesAtStart = 0;
        }
    }

    if (!p.ok) {
        m_status = m_stop ? psTerminated : psFailed;
    } else if (m_status == psProcess && !m_stop) {
        if (whole) {
            runWhole();
        } else {
            const int n = static_cast<int>(resourceState().items.size());
            std::vector<std::thread> workers;
            for (int i = 0; i < n; ++i)
                workers.emplace_back([this, i] { runSegment(i); });
            for (auto &w : workers)
                w.join();
        }
        const ResourceState s = resourceState();
        const bool complete = !s.items.isEmpty() &&
                              std::all_of(s.items.begin(), s.items.end(), [](const auto &i) { return i.complete(); });
        m_status = complete ? psSuccess : (m_stop ? psTerminated : psErrors);
    } else if (m_status == psProcess) {
        m_status = psTerminated;
    }
    {
        std::lock_guard lock(m_mutex);
        m_endTick = tick();
    }
    m_busy = false;
}

void SegmentedDownloader::runSegment(int index)
{
    QFile file(localFile());
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        setError(QStringLiteral("não foi possível abrir %1").arg(file.fileName()));
        return;
    }
    int failures = 0;
    while (!m_stop) {
        ResourceStateItem seg;
        qint64 size;
        {
            std::lock_guard lock(m_mutex);
            seg = m_state.items[index];
            size = m_state.ResourceSize;
        }
        if (seg.complete())
            return;
        if (failures >= std::max(1, TryCount)) {
            setError(QStringLiteral("o segmento %1 falhou %2 vezes").arg(index).arg(failures));
            return;
        }
        if (failures > 0 && !pause(TransferTimeouts::RetryPauseMs))
            return;
        const qint64 from = seg.ResourcePos + seg.BytesProceed;
        const qint64 to = seg.ResourcePos + seg.BytesToProceed - 1;
        if (!file.seek(from)) {
            setError(QStringLiteral("não foi possível posicionar em %1").arg(from));
            return;
        }
        qint64 received = 0;
        bool writeFailed = false;
        Http::Request r;
        r.url = url();
        r.userName = UserName;
        r.password = Password;
        r.port = Port;
        r.followRedirects = true;
        r.bufferSize = ReceiveBuffer;
        r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
        r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
        r.rangeFrom = from;
        r.rangeTo = to;
        r.progress = [this](qint64, qint64) { return !m_stop.load(); };
        // Only the part asked for may land at this offset: a 200 (the whole
        // file) or another range is refused before a byte is written.
        r.accept = [from, size](int status, const Http::Response &a) {
            if (status != 206)
                return false;
            const ContentRange cr = parseContentRange(a.header("content-range"));
            return cr.first == from && (cr.total < 0 || cr.total == size);
        };
        r.onData = [&](const char *data, qint64 n) {
            if (m_stop)
                return false;
            const qint64 room = to + 1 - (from + received);
            const qint64 take = std::min(n, room);
            if (take > 0 && file.write(data, take) != take) {
                writeFailed = true;
                return false;
            }
            received += take;
            {
                std::lock_guard lock(m_mutex);
                m_state.items[index].BytesProceed += take;
            }
            return take == n; // more than asked for: the segment is done
        };
        const Http::Response a = Http::perform(r);
        if (writeFailed) {
            setError(QStringLiteral("falha ao gravar %1").arg(file.fileName()));
            return;
        }
        if (a.transportOk || received > 0) {
            if (received > 0)
                failures = 0; // progress was made: the connection is worth trying again
            else
                ++failures;
        } else {
            ++failures;
            setError(a.status ? QStringLiteral("o servidor respondeu %1").arg(a.status) : a.error);
        }
    }
}

void SegmentedDownloader::runWhole()
{
    int failures = 0;
    while (!m_stop && failures < std::max(1, TryCount)) {
        if (failures > 0 && !pause(TransferTimeouts::RetryPauseMs))
            return;
        QFile file(localFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            setError(QStringLiteral("não foi possível criar %1").arg(file.fileName()));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_state.items[0].BytesProceed = 0;
        }
        bool writeFailed = false;
        Http::Request r;
        r.url = url();
        r.userName = UserName;
        r.password = Password;
        r.port = Port;
        r.followRedirects = true;
        r.bufferSize = ReceiveBuffer;
        r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
        r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
        r.progress = [this](qint64, qint64) { return !m_stop.load(); };
        r.accept = [](int status, const Http::Response &) { return status == 200; };
        r.onData = [&](const char *data, qint64 n) {
            if (m_stop)
                return false;
            if (file.write(data, n) != n) {
                writeFailed = true;
                return false;
            }
            std::lock_guard lock(m_mutex);
            m_state.items[0].BytesProceed += n;
            if (m_state.items[0].BytesToProceed < 0)
                m_state.ResourceSize = m_state.items[0].BytesProceed;
            return true;
        };
        const Http::Response a = Http::perform(r);
        if (writeFailed) {
            setError(QStringLiteral("falha ao gravar %1").arg(file.fileName()));
            return;
        }
        std::lock_guard lock(m_mutex);
        ResourceStateItem &item = m_state.items[0];
        if (a.transportOk && a.status == 200 && (item.BytesToProceed < 0 || item.BytesProceed == item.BytesToProceed)) {
            item.BytesToProceed = item.BytesProceed;
            m_state.ResourceSize = item.BytesProceed;
            return;
        }
        ++failures;
        if (m_error.isEmpty())
            m_error = a.status && a.status != 200 ? QStringLiteral("o servidor respondeu %1").arg(a.status) : a.error;
    }
}
