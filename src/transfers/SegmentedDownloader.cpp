/*
 * Downloads one URL into a local file over several connections and can go on from a saved state.
 * start() launches a controller thread in run(), which probes the server, chooses between
 * resuming, a fresh split and a single whole-file transfer, and joins its workers before it sets
 * the final status. Workers take segments from a shared list through nextSegment(), which also
 * splits a busy segment for an idle connection. m_mutex guards that list, the work and rate tables
 * and the error text, while stopping and giving up are flags polled through keepGoing(). State is
 * set up before start(), since the setters do nothing during a transfer.
 */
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

// 262144 bytes, used both as the request buffer size and as the smallest piece nextSegment() will
// leave or hand over when it splits.
constexpr int ReceiveBuffer = 256 * 1024;

// The -1 defaults double as the parse failure result: no requested offset is negative, so a header
// that cannot be read fails the callers' comparison with `first`.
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
    // For "100-199/1000" the dash is at 3 and the slash at 7, so this takes 3 characters from
    // position 4: 199.
    const qint64 last = v.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    const QByteArray total = v.mid(slash + 1);
    const qint64 t = total == "*" ? -1 : total.toLongLong(&ok3);
    if (!ok1 || !ok2 || (total != "*" && !ok3))
        return r;
    return {first, last, t};
}

// Rounds up, so a limit of 1500 ms reads as 2 s and a short one never reads as 0 s.
QString seconds(int programMs)
{
    return QString::number((programMs + 999) / 1000);
}

// Why one request did not bring what was asked, in words for the user.
QString reasonOf(const Http::Response &a, int stallMs, const QString &refusal)
{
    // The result may be empty, when nothing failed and the status is below 300; callers then put
    // their own wording in its place.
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

// The limits start from the shared defaults but are kept per object, in program milliseconds;
// prepareRequest() converts the connect and stall limits to real time for each request.
SegmentedDownloader::SegmentedDownloader()
    : ConnectTimeoutMs(TransferTimeouts::ConnectMs), StallTimeoutMs(TransferTimeouts::StallMs),
      NoProgressLimitMs(TransferTimeouts::NoProgressMs),
      LowSpeedBytesPerSecond(TransferTimeouts::LowSpeedBytesPerSecond),
      LowSpeedWindowMs(TransferTimeouts::LowSpeedWindowMs)
{
}

// The threads use this object's members, and destroying a joinable std::thread ends the process,
// so the controller is told to stop and then joined.
SegmentedDownloader::~SegmentedDownloader()
{
    stop();
    wait();
}

void SegmentedDownloader::setUrl(const QString &url)
{
    // As in the other setters, a call during a transfer is ignored: workers read the URL and path
    // again as they go, and a change would mix two files.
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

// Also drops the validators, so a saved state is restored by calling this first and
// appendSegment() and setValidator() after it. ResourceSize is left as it was.
void SegmentedDownloader::clearSegments()
{
    if (isBusy())
        return;
    std::lock_guard lock(m_mutex);
    m_state.items.clear();
    m_state.ETag.clear();
    m_state.LastModified.clear();
}

// Nothing is checked here and the order is free; run() has SegmentPlan::canContinue() judge the
// whole set before a byte is requested for it.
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
    ResourceState s = m_state;
    // A copy of its own: the workers write the parts in place under the lock,
    // and a shared part list would be read by the caller without it.
    s.items.detach();
    // A part taken over and then written wholly by the connection it was
    // taken from is left empty: a saved state never names one.
    if (s.ResourceSize > 0)
        s.items.removeIf([](const ResourceStateItem &i) { return i.BytesToProceed == 0; });
    // The filter is off at size 0, so an empty remote file keeps its one zero-length segment.
    return s;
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
    // m_endTick is -1 while a run is under way, so the time grows with the clock and freezes once
    // run() records the end.
    const qint64 end = m_endTick >= 0 ? m_endTick : tick();
    return std::max<qint64>(0, end - m_startTick) / 1000.0;
}

double SegmentedDownloader::speed() const
{
    // elapsedSeconds() takes m_mutex itself, so it has to be called before the lock below.
    const double elapsed = elapsedSeconds();
    if (elapsed <= 0)
        return 0;
    std::lock_guard lock(m_mutex);
    // Bytes already present when this run began are left out: with 800 at the start and 1000 now
    // after 2 s, the speed is 100 bytes per second, not 500.
    return std::max<qint64>(0, m_state.bytesDone() - m_bytesAtStart) / elapsed;
}

double SegmentedDownloader::remainingSeconds() const
{
    const double s = speed();
    std::lock_guard lock(m_mutex);
    // An unknown size or a speed of zero gives 0, which here means "no estimate" and not
    // "finished".
    if (m_state.ResourceSize <= 0 || s <= 0)
        return 0;
    return std::max<qint64>(0, m_state.ResourceSize - m_state.bytesDone()) / s;
}

QString SegmentedDownloader::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

// The first error wins, so the root cause is not replaced by the failures that follow from it in
// other workers. start() clears it for the next run.
void SegmentedDownloader::setError(const QString &e)
{
    std::lock_guard lock(m_mutex);
    if (m_error.isEmpty())
        m_error = e;
}

bool SegmentedDownloader::start()
{
    // The exchange lets one caller through; a second start() returns false without touching the
    // running transfer.
    if (m_busy.exchange(true))
        return false;
    // A finished controller stays joinable until joined, and assigning a new thread over a
    // joinable one would end the process.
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
    // Without this reset, the tick left by an earlier run could trip the no-progress limit in the
    // first keepGoing().
    m_lastProgressTick = tick();
    m_status = psProcess;
    m_controller = std::thread([this] { run(); });
    return true;
}

// Only raises the flag and returns at once; the threads notice it at their next check. Call wait()
// to know they have ended.
void SegmentedDownloader::stop()
{
    m_stop = true;
}

void SegmentedDownloader::wait()
{
    if (m_controller.joinable())
        m_controller.join();
}

// Ends the whole download, not just one connection, for causes that retrying cannot cure, such as
// a file that cannot be written. The reason is stored before the flag is raised, so whoever sees
// the flag finds it there.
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

// Not a plain query: the caller that finds the no-progress limit exceeded also gives up for all
// connections. Progress on any one of them restarts the clock, and a limit of 0 or less turns the
// check off.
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
    // A wait of 120 ms is slept as 50, 50 and 20, with keepGoing() asked before each step.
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
    // Through this callback a stop, or the no-progress limit, reaches a request already under way,
    // even one that is receiving no data.
    r.progress = [this](qint64, qint64) { return keepGoing(); };
}

SegmentedDownloader::Probe SegmentedDownloader::probe()
{
    Probe p;
    QString reason;
    // A TryCount below 1 still gives one attempt.
    for (int attempt = 0; attempt < std::max(1, TryCount) && keepGoing(); ++attempt) {
        if (attempt > 0 && !pause(TransferTimeouts::RetryPauseMs))
            break;
        Http::Request r;
        prepareRequest(r);
        // Asks for byte 0 alone: a 206 proves that ranges work, and its Content-Range names the
        // full size, as in "bytes 0-0/1000".
        r.rangeFrom = 0;
        r.rangeTo = 0;
        // Status and headers are all we need.
        r.accept = [](int, const Http::Response &) { return false; };
        const Http::Response a = Http::perform(r);
        // Refused is the good outcome here, because the accept callback above turns down every
        // body once the headers are in.
        if (a.failure == Http::Failure::Refused && (a.status == 206 || a.status == 200)) {
            noteProgress();
            p.etag = QString::fromLatin1(a.header("etag"));
            p.lastModified = QString::fromLatin1(a.header("last-modified"));
            p.ok = true;
            if (a.status == 206) {
                const ContentRange cr = parseContentRange(a.header("content-range"));
                // A total of "*" leaves the size at -1 and ranges false, so run() falls back to a
                // single transfer: without a size there is nothing to split.
                p.ranges = cr.first == 0 && cr.total > 0;
                p.size = cr.total;
            } else {
                bool ok = false;
                const qint64 len = a.header("content-length").toLongLong(&ok);
                // -1 marks a size the server did not announce, distinct from 0 for an empty file.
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

// Destroys any earlier content, so run() calls it only once resuming has been ruled out. The file
// gets its full length up front: workers can write at their own offsets, and canContinue() can
// later compare that length with the saved size.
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
    // Segments emptied by a handover pass and add 0. The lengths must still sum to the file size,
    // so a segment missing from the list cannot pass for success.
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
        // A missing file gives -1, which can never equal the positive size canContinue() requires.
        const qint64 localSize = QFileInfo::exists(localFile()) ? QFileInfo(localFile()).size() : -1;
        // A state without a validator comes from before validators were
        // kept: its size and file still have to fit.
        const bool sameVersion = saved.ETag.isEmpty() && saved.LastModified.isEmpty()
            ? true
            : (!saved.ETag.isEmpty() ? saved.ETag == p.etag : saved.LastModified == p.lastModified);
        if (sameVersion && SegmentPlan::canContinue(saved, p.size, p.ranges, localSize)) {
            // continue every segment where it stopped
            std::lock_guard lock(m_mutex);
            // Refreshed even on a resume, so a state saved without validators gains them, and the
            // workers send the current one in If-Range.
            m_state.ETag = p.etag;
            m_state.LastModified = p.lastModified;
        } else if (p.ranges) {
            if (prepareFile(p.size)) {
                std::lock_guard lock(m_mutex);
                m_state.ResourceSize = p.size;
                m_state.items = SegmentPlan::split(p.size, ThreadCount);
                m_state.ETag = p.etag;
                m_state.LastModified = p.lastModified;
                // The old segments are gone, so progress for speed() counts from zero and not from
                // the bytes start() had noted.
                m_bytesAtStart = 0;
            } else {
                // Leaving psProcess makes both transfer branches below fall through, so only the
                // end tick, the busy flag and the callback remain.
                m_status = psFailed;
            }
        } else {
            // No ranges (or no size): one transfer of the whole file.
            whole = true;
            std::lock_guard lock(m_mutex);
            m_state.ResourceSize = std::max<qint64>(0, p.size);
            // The length may be -1 here, for an unknown size; ResourceStateItem::complete() is
            // false for it until runWhole() fills in the real one.
            m_state.items = {{0, p.size, 0}};
            m_state.ETag = p.etag;
            m_state.LastModified = p.lastModified;
            m_bytesAtStart = 0;
        }
    }

    if (!p.ok) {
        // psFailed means that no transfer began; errors after that point end as psErrors.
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
                // A resumed state with 40 segments and a ThreadCount of 8 runs 8 connections; the
                // other 32 segments wait, without an owner, for nextSegment().
                n = static_cast<int>(std::min<qsizetype>(m_state.items.size(), std::max(1, ThreadCount)));
                // Both tables are sized before a worker exists. m_work runs parallel to the
                // segment list and grows with it; m_rates has one entry per connection and keeps
                // its size.
                m_work.assign(static_cast<size_t>(m_state.items.size()), Work{});
                m_rates.assign(static_cast<size_t>(n), Rate{});
            }
            std::vector<std::thread> workers;
            for (int i = 0; i < n; ++i)
                workers.emplace_back([this, i] {
                    int index = -1;
                    if (nextSegment(i, index))
                        runSegment(i, index);
                    std::lock_guard lock(m_mutex);
                    // Tells nextSegment() not to split what this connection held. A segment it
                    // abandoned keeps its owner, so no other worker picks it up, and complete()
                    // then reports the download as unfinished.
                    m_rates[static_cast<size_t>(i)].ended = true;
                });
            for (auto &w : workers)
                w.join();
            ok = complete();
            if (!ok && !m_stop && lastError().isEmpty())
                setError(QStringLiteral("o arquivo não ficou completo"));
        }
        // A finished file counts as success even if a stop came late. Otherwise giving up outranks
        // a stop, so a real error is not shown as a user's cancellation.
        m_status = ok ? psSuccess : (m_stop && !m_giveUp ? psTerminated : psErrors);
    } else if (m_status == psProcess) {
        m_status = m_stop ? psTerminated : psErrors;
    }
    {
        std::lock_guard lock(m_mutex);
        m_endTick = tick();
    }
    // Cleared before the callback, so the handler finds the transfer over. It runs on the
    // controller thread and therefore must not call wait() or start(), which would join that same
    // thread.
    m_busy = false;
    if (OnFinished)
        OnFinished();
}

void SegmentedDownloader::runSegment(int connection, int index)
{
    QFile file(localFile());
    // In Qt, WriteOnly alone would truncate the file the other workers are filling. Unbuffered
    // means that bytes counted in BytesProceed have been handed to the system and are not sitting
    // in this QFile.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        giveUp(QStringLiteral("não foi possível abrir %1 (%2)").arg(file.fileName(), file.errorString()));
        return;
    }
    // One connection for all of this worker's ranges: a fast link stays the
    // one this worker uses when it takes over another's range.
    Http::Session session;
    // Counts attempts in a row without progress, not all attempts; new data or a new segment sets
    // it back to 0.
    int failures = 0;
    QString cause;
    while (running()) {
        ResourceStateItem seg;
        qint64 size;
        QByteArray validator;
        {
            std::lock_guard lock(m_mutex);
            // A fresh copy for each request, since another worker may have cut the tail or moved
            // the start since the last one.
            seg = m_state.items[index];
            size = m_state.ResourceSize;
            // If-Range takes a strong ETag or a date.
            if (!m_state.ETag.isEmpty() && !m_state.ETag.startsWith(QLatin1String("W/")))
                validator = m_state.ETag.toLatin1();
            else if (!m_state.LastModified.isEmpty())
                validator = m_state.LastModified.toLatin1();
        }
        if (seg.complete()) {
            // On success `index` names the new segment, and the loop goes on with the same file
            // and session.
            if (!nextSegment(connection, index))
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
        // HTTP ranges include their last byte: a segment at 1000 of length 500 with 200 done asks
        // for 1200 to 1499.
        const qint64 to = seg.ResourcePos + seg.BytesToProceed - 1;
        qint64 filePos = -1; // where the next write lands without a seek
        // Advances by all that arrives, including bytes that are skipped, whereas BytesProceed
        // counts only what this segment wrote. The two offsets can differ after a handover.
        qint64 cursor = from; // offset in the file of the next byte received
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
            // With If-Range, a 200 says the validator no longer matches. Joining old and new bytes
            // would corrupt the file, so all connections give up instead of retrying.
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
            // The last byte is not compared: onData cuts off anything beyond the segment, and
            // after a shorter answer the loop asks for the rest.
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
            // The segment's bounds are read each time: another connection may
            // have taken over its tail, or (before writing a byte of it) given
            // part of it back; bytes before the segment's start were written
            // by the connection that went on past the boundary.
            qint64 start, take;
            bool more;
            const qint64 now = tick();
            {
                std::lock_guard lock(m_mutex);
                // This reference holds only under the lock; an append by nextSegment() may move
                // the list.
                ResourceStateItem &it = m_state.items[index];
                start = it.ResourcePos + it.BytesProceed;
                qint64 end = it.ResourcePos + it.BytesToProceed;
                if (cursor + n > end) {
                    // Past the boundary: the part there is this connection's
                    // while the connection that took it over has written
                    // nothing (the first writer wins).
                    for (qsizetype j = 0; j < m_state.items.size(); ++j) {
                        ResourceStateItem &next = m_state.items[j];
                        Work &w = m_work[static_cast<size_t>(j)];
                        if (j == index || next.ResourcePos != end || next.BytesToProceed <= 0)
                            continue;
                        if (next.BytesProceed == 0 && w.inFlight == 0) {
                            // If this segment ends at 600 and the next is {600,400}, a 20-byte
                            // block at 590 gives delta 10: this one now ends at 610 and the next
                            // becomes {610,390}. The sum of lengths is unchanged, as complete()
                            // needs.
                            const qint64 delta = std::min(cursor + n - end, next.BytesToProceed);
                            next.ResourcePos += delta;
                            next.BytesToProceed -= delta;
                            it.BytesToProceed += delta;
                            end += delta;
                        }
                        // Only the segment starting right at the boundary can be extended into; if
                        // it has been started, the surplus bytes are dropped.
                        break;
                    }
                }
                const qint64 first = std::max(cursor, start);
                take = std::max<qint64>(0, std::min(cursor + n, end) - first);
                // Done, or given away wholly: this connection stops.
                more = cursor + n <= end && start < end;
                // Announces the write that is about to happen outside the lock: nextSegment() will
                // not cut into these bytes, and the neighbour before this segment can no longer
                // take its start.
                m_work[static_cast<size_t>(index)].inFlight = take;
                noteReceived(connection, n, now);
            }
            if (take > 0) {
                // Continuing the example, the newcomer asked from 600 but its segment now starts
                // at 610, so it drops its first 10 bytes. The write is done without the lock, so a
                // slow disk does not hold up the other connections.
                const qint64 skip = std::max<qint64>(0, start - cursor);
                const bool ok = (filePos == start || file.seek(start)) && file.write(data + skip, take) == take;
                std::lock_guard lock(m_mutex);
                m_work[static_cast<size_t>(index)].inFlight = 0;
                // A failed or short write returns before BytesProceed moves, so a saved state
                // never claims those bytes.
                if (!ok) {
                    writeFailed = true;
                    return false;
                }
                // Looked up by index again, because the list may have been reallocated during the
                // write.
                m_state.items[index].BytesProceed += take;
                filePos = start + take;
                received += take;
            }
            cursor += n;
            // Bytes that were thrown away do not restart the no-progress clock.
            if (take > 0)
                noteProgress();
            return more; // the segment is done (or given away wholly)
        };
        const Http::Response a = Http::perform(r, &session);
        if (writeFailed) {
            // A disk error would hit the other connections as well, so it ends the download
            // without retries.
            giveUp(QStringLiteral("falha ao gravar %1 (%2)").arg(file.fileName(), file.errorString()));
            return;
        }
        // Progress was made: the connection is worth trying again; not when
        // it came too slowly, or a trickling server would be tried for ever.
        if ((received > 0 || cursor > from) && a.failure != Http::Failure::TooSlow) {
            // A request that finished its segment also comes through here; the next pass sees it
            // complete and looks for another.
            failures = 0;
            continue;
        }
        // A slow connection counts as failed but keeps what it wrote, and the next attempt asks
        // only for the remainder.
        ++failures;
        const QString why = a.failure == Http::Failure::TooSlow ? tooSlow() : reasonOf(a, StallTimeoutMs, refusal);
        cause = why.isEmpty() ? QStringLiteral("o servidor não enviou dados") : why;
    }
}

// Call with m_mutex held. `bytes` is all that arrived, including what was dropped at a boundary,
// because this measures the connection and not the file.
void SegmentedDownloader::noteReceived(int connection, qint64 bytes, qint64 now)
{
    // Windows of a quarter second (program time), smoothed, so one slow
    // moment does not decide.
    Rate &r = m_rates[static_cast<size_t>(connection)];
    if (r.windowStart < 0) {
        r.windowStart = now;
        r.windowBytes = 0;
    }
    r.windowBytes += bytes;
    const qint64 span = now - r.windowStart;
    if (span >= 250) {
        const double rate = double(r.windowBytes) / double(span);
        // 50000 bytes in 250 ms are 200 per ms; after an earlier figure of 100 the new one is 150.
        // The first window is taken as it is.
        r.perMs = r.perMs > 0 ? 0.5 * r.perMs + 0.5 * rate : rate;
        r.windowStart = now;
        r.windowBytes = 0;
    }
}

// Call with m_mutex held. The result is in bytes per millisecond, and 0 means not yet known.
double SegmentedDownloader::rateOf(int connection, qint64 now) const
{
    const Rate &r = m_rates[static_cast<size_t>(connection)];
    // A connection that has brought nothing for a while is slower than its
    // last figure says.
    const qint64 span = r.windowStart < 0 ? 0 : now - r.windowStart;
    // Arriving data closes a window after 250 ms, so one this old means a pause: 20000 bytes over
    // 2000 ms lower an earlier 500 to 10. 1e300 only stands in for a missing figure, so that min()
    // picks the window's.
    if (span >= 1000)
        return std::min(r.perMs > 0 ? r.perMs : 1e300, double(r.windowBytes) / double(span));
    return r.perMs;
}

// Gives the connection its next segment: a waiting one if there is any, else the tail of
// another's. `index` is the segment being left on entry (-1 for none) and the new one on success;
// false ends the worker.
bool SegmentedDownloader::nextSegment(int connection, int &index)
{
    std::lock_guard lock(m_mutex);
    m_work.resize(static_cast<size_t>(m_state.items.size()));
    if (index >= 0 && index < static_cast<int>(m_work.size()) && m_work[static_cast<size_t>(index)].owner == connection)
        m_work[static_cast<size_t>(index)].owner = -1;
    for (qsizetype i = 0; i < m_state.items.size(); ++i)
        if (m_work[static_cast<size_t>(i)].owner < 0 && !m_state.items[i].complete()) {
            // Claimed under the same lock that found it free, so two workers cannot take one
            // segment.
            m_work[static_cast<size_t>(i)].owner = connection;
            index = static_cast<int>(i);
            return true;
        }
    // Each split appends a segment and the transfer removes none, so this bounds the list.
    if (m_state.items.size() >= MaxSegments)
        return false;
    // From the segment that would end last at its connection's speed (while
    // speeds are unknown: the largest), the first worth taking from.
    const qint64 now = tick();
    const double mine = rateOf(connection, now);
    struct Candidate {
        qsizetype item;
        double ends;
        double rate;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < m_state.items.size(); ++i) {
        const ResourceStateItem &it = m_state.items[i];
        const Work &w = m_work[static_cast<size_t>(i)];
        const qint64 remaining = it.BytesToProceed - it.BytesProceed;
        if (remaining <= 0 || w.owner < 0 || w.owner == connection || m_rates[static_cast<size_t>(w.owner)].ended)
            continue;
        const double rate = rateOf(w.owner, now);
        const double known = rate > 0 ? rate : (mine > 0 ? mine : 1.0);
        // 10000000 bytes at 500 per ms end in 20000 ms, but 2000000 at 50 per ms in 40000, so the
        // smaller, slower one is tried first.
        candidates.push_back({i, double(remaining) / known, rate});
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto &x, const auto &y) { return x.ends > y.ends; });
    for (const Candidate &c : candidates) {
        ResourceStateItem &v = m_state.items[c.item];
        // Never under the bytes its connection is writing at this moment.
        const qint64 remaining = v.BytesToProceed - v.BytesProceed - m_work[static_cast<size_t>(c.item)].inFlight;
        // Unknown speeds count as equal: the second half.
        const double theirs = c.rate > 0 ? c.rate : (mine > 0 ? mine : 1.0);
        const double ours = mine > 0 ? mine : theirs;
        // Split in proportion to speed so both ends finish together: of 9000000 bytes, with ours
        // 200 and theirs 100, 6000000 are taken and 3000000 left, 30000 ms each.
        const qint64 share = std::min(remaining, static_cast<qint64>(double(remaining) * ours / (ours + theirs)));
        const qint64 keep = remaining - share;
        const bool worthSplitting = share >= std::max<qint64>(MinSplitBytes, ReceiveBuffer) && keep >= ReceiveBuffer;
        // Far slower: its tail is raced, however little it keeps (the soft
        // boundary hands back whatever the newcomer is late for).
        const bool race = c.rate > 0 && mine >= RaceSpeedFactor * c.rate && share >= ReceiveBuffer;
        if (!worthSplitting && !race)
            continue;
        // Both uses of `v` come before the append, which may invalidate it. {0,1000} with a share
        // of 400 becomes {0,600} and {600,400}; the old owner learns of it when onData next reads
        // its bounds.
        const qint64 pos = v.ResourcePos + v.BytesToProceed - share;
        v.BytesToProceed -= share;
        m_state.items.append({pos, share, 0});
        // Keeps m_work in step with the list, so the same index serves both.
        m_work.push_back(Work{connection, 0});
        index = static_cast<int>(m_state.items.size() - 1);
        return true;
    }
    return false;
}

// For servers without usable ranges: nothing can be resumed, so each attempt truncates the file
// and starts from byte 0. It uses the list's single segment, and no other worker runs beside it.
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
            // The file was replaced between the probe and this request, or between two attempts;
            // the refusal is retried like any other failure.
            if (ok && expected >= 0 && announced != expected) {
                refusal =
                    QStringLiteral("o tamanho do arquivo no servidor mudou entre dois pedidos (%1, depois %2 bytes)")
                        .arg(expected)
                        .arg(announced);
                return false;
            }
            if (ok && expected < 0) {
                // A size first learned here also binds the later attempts, which read it back from
                // the segment.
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
            // Tested before writing, so a block that would cross the announced size is dropped
            // whole.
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
            // While the total is unknown, the size shown grows with the bytes written.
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
            // With no announced size, the end of an error-free transfer is the only sign of
            // completeness; otherwise the count must match exactly.
            if (expected < 0 || written == expected) {
                std::lock_guard lock(m_mutex);
                ResourceStateItem &item = m_state.items[0];
                item.BytesToProceed = written;
                m_state.ResourceSize = written;
                // An empty result counts as success only when the server announced a length of 0.
                return written > 0 || expected == 0;
            }
            cause = QStringLiteral("o servidor enviou %1 de %2 bytes").arg(written).arg(expected);
        } else {
            const QString why = a.failure == Http::Failure::TooSlow ? tooSlow() : reasonOf(a, StallTimeoutMs, refusal);
            cause = why.isEmpty() ? QStringLiteral("o servidor não enviou o arquivo") : why;
        }
        // The time an attempt spent stalled after bringing data is not held against the next one;
        // attempts that bring nothing let the no-progress clock run on.
        if (written > 0)
            noteProgress();
        ++failures;
    }
    // The count is added only after a second failure, and setError() keeps an earlier reason, such
    // as the one from the no-progress limit.
    if (!cause.isEmpty())
        setError(failures > 1 ? QStringLiteral("%1 (%2 tentativas)").arg(cause).arg(failures) : cause);
    return false;
}
