#pragma once
#include "platform/Http.h"
#include "transfers/ResourceState.h"
#include "transfers/SegmentPlan.h"
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Downloads one file over HTTP in parallel segments, each on its own thread
// and connection, writing straight into the local file at the segment's
// offset, never on more connections than ThreadCount (however many segments
// a saved state has). The resource state (segments, size) can be read at any time and
// set before a start: a start with segments continues each one at
// ResourcePos + BytesProceed in the existing file, when the server and the
// file still fit the state; otherwise the file is downloaded again from zero.
//
// A segment's BytesProceed only counts bytes already handed to the operating
// system, so a state read at any moment never claims data that is missing
// after the process is killed.
//
// Success means every byte of the announced size written exactly once and
// the size confirmed by the answers; anything else ends in psErrors or
// psFailed with its reason in lastError(). A saved state is continued only
// for the same version of the remote file (its ETag, else Last-Modified),
// and every range request carries that validator in If-Range.
class SegmentedDownloader {
public:
    SegmentedDownloader();
    // Stops the transfer and waits for its threads.
    ~SegmentedDownloader();
    SegmentedDownloader(const SegmentedDownloader &) = delete;
    SegmentedDownloader &operator=(const SegmentedDownloader &) = delete;

    // ---- settings (take effect at the next start) ----
    int ThreadCount = 10;
    int TryCount = 5;
    int Port = 0;
    QString UserName;
    QString Password;
    int ConnectTimeoutMs; // program time
    int StallTimeoutMs; // program time, per try
    // Program time without a single new byte (in any segment) after which
    // the whole download fails, whatever tries are left.
    int NoProgressLimitMs;
    // Lowest speed of one connection's try: fewer bytes than this per second
    // on average over the window (program time) ends the try, and such a
    // try counts as failed even when it brought some bytes. 0: no such rule.
    qint64 LowSpeedBytesPerSecond;
    int LowSpeedWindowMs;
    // A connection whose segment is done takes over work from the one that
    // would finish last at the measured speeds: the part of its remaining
    // range the free connection will finish first, split in proportion to
    // the two speeds, when that part has at least this many bytes. A
    // connection far slower than the free one (RaceSpeedFactor) has its tail
    // raced even when less is left. The boundary between the two is soft:
    // until the newcomer writes its first byte, the old connection may go on
    // past it; the first writer of a byte range wins and the other stops, so
    // nothing is written twice. The new segment is appended to the state, so
    // the next checkpoint saves the new count.
    qint64 MinSplitBytes = 1 << 20;
    double RaceSpeedFactor = 4;
    static constexpr int MaxSegments = SegmentPlan::MaxSegments;
    // Called once on the download's own thread when a run has ended (for
    // any reason), after isBusy() turned false: a way to notice the end
    // without polling. Set before start().
    std::function<void()> OnFinished;
    void setUrl(const QString &url);
    QString url() const;
    void setLocalFile(const QString &path);
    QString localFile() const;

    // ---- resource state ----
    // Ignored while busy.
    void clearSegments();
    void appendSegment(const ResourceStateItem &item);
    void setResourceSize(qint64 size);
    // The server's validator of the version the segments belong to.
    void setValidator(const QString &etag, const QString &lastModified);
    ResourceState resourceState() const;
    qint64 resourceSize() const;
    qint64 bytesDone() const;
    ProcessStatus lastStatus() const { return m_status.load(); }
    // Since the last start: average bytes per (program) second, seconds
    // elapsed, and seconds still needed at that speed (0 when unknown).
    double speed() const;
    double elapsedSeconds() const;
    double remainingSeconds() const;
    // Why the last run did not succeed, for logs.
    QString lastError() const;

    // ---- running ----
    // Starts in the background; false when a transfer is still running.
    bool start();
    // Asks every transfer to end and returns at once.
    void stop();
    // Waits until the background work has ended.
    void wait();
    bool isBusy() const { return m_busy.load(); }

private:
    struct Probe {
        bool ok = false;
        bool ranges = false;
        qint64 size = -1; // -1: the server does not say
        QString etag;
        QString lastModified;
    };
    void run();
    Probe probe();
    bool prepareFile(qint64 size);
    void runSegment(int connection, int index);
    // The next segment for a free connection: one no connection works on
    // yet, else a part taken over from the connection that would finish
    // last; false when there is none worth taking.
    bool nextSegment(int connection, int &index);
    // Bytes per program millisecond a connection has been receiving; 0 while
    // unknown.
    double rateOf(int connection, qint64 now) const;
    void noteReceived(int connection, qint64 bytes, qint64 now);
    bool runWhole();
    bool complete() const;
    bool pause(int programMs);
    void setError(const QString &e);
    // Ends every transfer of this run with `reason` (the first one wins).
    void giveUp(const QString &reason);
    bool running() const { return !m_stop.load() && !m_giveUp.load(); }
    // Called from every request's progress: false once the run must end.
    bool keepGoing();
    void noteProgress();
    // Why a try ended under the lowest speed, in words for the user.
    QString tooSlow() const;
    qint64 tick() const;
    // The headers and settings every request of this download shares.
    void prepareRequest(Http::Request &r);

    mutable std::mutex m_mutex; // guards everything below that is not atomic
    QString m_url;
    QString m_localFile;
    ResourceState m_state;
    struct Work {
        int owner = -1; // the connection working on the segment
        qint64 inFlight = 0; // bytes its owner is handing to the system now
    };
    std::vector<Work> m_work; // per segment
    struct Rate {
        double perMs = 0; // smoothed over the windows so far
        qint64 windowStart = -1;
        qint64 windowBytes = 0;
        bool ended = false; // the connection gave up
    };
    std::vector<Rate> m_rates; // per connection
    QString m_error;
    qint64 m_startTick = 0;
    qint64 m_endTick = -1;
    qint64 m_bytesAtStart = 0;

    std::atomic<ProcessStatus> m_status{psUnknown};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_giveUp{false};
    std::atomic<qint64> m_lastProgressTick{0};
    std::thread m_controller;
};
