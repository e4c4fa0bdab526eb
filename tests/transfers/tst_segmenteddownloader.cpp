/*
 * Drives the segmented downloader against a loopback server that can throttle, drop, stall or
 * change what it serves. SegmentedDownloader is used directly for transfer rules, and its wrapper
 * TUMPDownloader where the saved resume state matters. A typical test sets a resource, starts,
 * turns the event loop until the transfer ends, then compares the file's MD5 with the server's
 * pattern and the requested ranges with the planned ones. Resume tests stop one downloader, read
 * its state from disk and let a fresh one continue. The temporary platform, server and accelerated
 * clock are renewed for every test.
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestPlatform.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "transfers/IniFile.h"
#include "transfers/Md5Digest.h"
#include "transfers/SegmentPlan.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TUMPDownloader.h"
#include "transfers/TransferTimeouts.h"
#include "platform/AppSettings.h"
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>

using Resource = LoopbackHttpServer::Resource;

// The segmented downloader and its resume state, against a real server on
// 127.0.0.1, with program time running 20 times faster than real time.
class TestSegmentedDownloader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();
    void downloadsInTenSegments();
    void pauseWritesTheSegments();
    void restartContinuesEverySegment();
    void killedProcessResumes();
    void droppedAndStalledConnectionsAreRetried_data();
    void droppedAndStalledConnectionsAreRetried();
    void serverWithoutRangesDownloadsWhole();
    void unknownSizeDownloadsWhole();
    void rangeAnsweredWith200IsNotWritten();
    void changedSizeDownloadsAgain();
    void missingServerFailsAfterItsTries();
    void staleStateIsDiscarded_data();
    void staleStateIsDiscarded();
    void largeValuesAreWrittenIn64Bits();
    void thirtyTwoBitStateStillReads();
    void resumeWhileBusyDoesNothing();
    void settingsAreRefusedWhileBusy();
    void completionDeletesTheState();
    void wholeFileCompletesOnlyAtItsAnnouncedSize_data();
    void wholeFileCompletesOnlyAtItsAnnouncedSize();
    void changedFileIsNeverSpliced_data();
    void changedFileIsNeverSpliced();
    void fileChangedDuringTheDownloadIsNotSpliced();
    void stateForAnotherLocalFileIsNotApplied();
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void noProgressLimitEndsAStalledDownload_data();
    void noProgressLimitEndsAStalledDownload();
    void missingWorkingFolderStillKeepsTheState();
    void finishedConnectionTakesOverTheLargestSegment();
    void fastConnectionsTakeWorkFromASlowOne();
    void connectionGoesOnWhileItsTakerWritesNothing();
    void tricklingServerEndsTheTries_data();
    void tricklingServerEndsTheTries();
    void savedSegmentCountNeverFloodsTheServer_data();
    void savedSegmentCountNeverFloodsTheServer();
    void eachConnectionCarriesItsWorkersRanges();

private:
    QString file(const QString &name) const { return m_platform->dir.filePath(name); }
    static QString md5(const QString &path) { return Md5Digest::ofFile(path).digest; }
    // Polls like the download screen until complete; false on time-out.
    bool runToCompletion(TUMPDownloader &d, int timeoutMs = 30000);
    // A fresh downloader over the saved state, unthrottled, to the end: the
    // file comes out whole and each unfinished segment is asked for from
    // where it stopped.
    void resumeToTheEnd(const QString &url, qint64 size, const ResourceState &saved);
    // Range starts the server saw for a path, probe excluded.
    QList<qint64> rangeStarts(const QByteArray &path) const;
    ResourceState stateOnDisk() const;
    // A resume state of `count` unstarted segments for `url` into `target`
    // (made at its full size), as an earlier run leaves it.
    bool saveUnstartedSegments(const QString &url, const QString &target, int count, qint64 segmentSize) const;
    // Runs the download tool with this test's working folder (or `home`).
    QString diag() const;
    QProcessEnvironment diagEnvironment(const QString &home = {}) const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

// Where a request's range begins.
static qint64 rangeOf(const LoopbackHttpServer::Hit &h)
{
    // "bytes=" takes six characters, so the number starts at index 6 and ends before the dash. In
    // "bytes=1024-2047" the dash is at 10, which gives four characters and the value 1024. The
    // caller has to pass a hit that carries a range.
    return h.range.mid(6, h.range.indexOf('-') - 6).toLongLong();
}

// A rate of 0 means unthrottled. The content is generated from the size, so patternMd5 can give
// the expected digest without a file to compare.
static Resource pattern(qint64 size, qint64 bytesPerSecond = 0)
{
    Resource r;
    r.patternSize = size;
    r.bytesPerSecond = bytesPerSecond;
    return r;
}

void TestSegmentedDownloader::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // Two kinds of time meet in these tests. Limits inside the downloader, such as StallTimeoutMs,
    // run on this clock, so 20000 ms pass in one real second; the limits given to qWaitFor are
    // real milliseconds.
    Platform::setClock(std::make_unique<ScaledClock>(20));
    m_server = std::make_unique<LoopbackHttpServer>();
}

void TestSegmentedDownloader::cleanup()
{
    m_server.reset();
    m_platform.reset();
}

bool TestSegmentedDownloader::runToCompletion(TUMPDownloader &d, int timeoutMs)
{
    QTimer timer;
    bool done = false;
    connect(&timer, &QTimer::timeout, [&] {
        // The done flag keeps StopDownload from being called a second time if another tick
        // arrives. The state is polled because the wrapper reports completion through
        // GetStatusDownload.
        if (!done && d.GetStatusDownload()) {
            d.StopDownload(timer);
            done = true;
        }
    });
    // The handler above is connected before the start, so no tick of the timer can be missed. On a
    // time-out or a failed transfer done stays false and the caller's check fails.
    d.StarDownload(timer);
    (void)QTest::qWaitFor([&] { return done; }, timeoutMs);
    return done;
}

QList<qint64> TestSegmentedDownloader::rangeStarts(const QByteArray &path) const
{
    QList<qint64> starts;
    for (const auto &h : m_server->hits(path))
        if (h.range.startsWith("bytes=") && h.range != "bytes=0-0")
            starts << h.range.mid(6, h.range.indexOf('-') - 6).toLongLong();
    // Requests arrive in whatever order the connections get going, so the starts are sorted to
    // make comparisons independent of timing.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Every planned range is asked for once. A request beyond those is a
// connection that finished early taking over the tail of a slower one's
// range (on a loaded machine any connection may look slow), so it starts
// inside the download, never at a planned start a second time.
static void checkRanges(QList<qint64> starts, const QList<qint64> &planned, qint64 size)
{
    // starts is a copy, and each planned start removes one entry from it. What remains are
    // takeovers or repeats: with 0 and 1500 planned and 0, 1500, 2200 seen, just 2200 is left for
    // the loop below.
    for (qint64 p : planned)
        QVERIFY2(starts.removeOne(p), qPrintable(QStringLiteral("range at %1 never asked").arg(p)));
    for (qint64 extra : starts) {
        QVERIFY2(!planned.contains(extra), qPrintable(QStringLiteral("range at %1 asked twice").arg(extra)));
        // The first planned start is the lower bound, because a takeover cuts the tail off some
        // range and so lies after its beginning. When resuming, that bound is the first unfinished
        // position and not 0.
        QVERIFY2(extra > planned.value(0) && extra < size, qPrintable(QStringLiteral("range at %1").arg(extra)));
    }
}

// A finished download's state: complete parts that cover the file once, end
// to end, each planned segment beginning one of them. A connection that took
// over the tail of a slower one (on a slow machine any may look slow) adds
// a part inside the segment it came from.
static void checkWholeCover(QList<ResourceStateItem> items, const QList<ResourceStateItem> &planned, qint64 size)
{
    // Takeover parts are appended in the order they arise, so the list has to be sorted by
    // position before it can be followed from end to end.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.ResourcePos < b.ResourcePos; });
    qint64 at = 0;
    for (const auto &i : items) {
        // at is where the previous part ended. A larger position would be a gap and a smaller one
        // an overlap; parts 0 to 1500 and 1500 to 3000 move it to 1500 and then to 3000, the size.
        QCOMPARE(i.ResourcePos, at);
        QVERIFY(i.BytesToProceed > 0);
        QCOMPARE(i.BytesProceed, i.BytesToProceed);
        at += i.BytesToProceed;
    }
    QCOMPARE(at, size);
    for (const auto &p : planned)
        QVERIFY2(std::any_of(items.begin(), items.end(), [&](const auto &i) { return i.ResourcePos == p.ResourcePos; }),
            qPrintable(QStringLiteral("no part begins at %1").arg(p.ResourcePos)));
}

void TestSegmentedDownloader::resumeToTheEnd(const QString &url, qint64 size, const ResourceState &saved)
{
    // The throttle goes away so that the rest arrives quickly, and the hits are cleared so that
    // the first run's requests are not counted with those of the resume.
    m_server->setBytesPerSecond(QStringLiteral("/fw.zip"), 0);
    m_server->clearHits();
    TUMPDownloader again;
    // The same address and file as in the first run have to be given, or the saved state would be
    // discarded and nothing would be left to resume.
    again.SetDownload(url, file(QStringLiteral("fw.zip")));
    QVERIFY(runToCompletion(again));
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size));
    QList<qint64> expected;
    for (const auto &i : saved.items)
        if (!i.complete())
            expected << i.ResourcePos + i.BytesProceed;
    checkRanges(rangeStarts("/fw.zip"), expected, size);
}

ResourceState TestSegmentedDownloader::stateOnDisk() const
{
    // Reads the file through IniFile, apart from any running downloader, so tests see what a later
    // program start would find. The validators are not read here; tests that need them ask for the
    // keys themselves.
    IniFile ini(TUMPDownloader::ResumeStateFile());
    ini.load();
    ResourceState s;
    s.ResourceSize = ini.integer(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize"));
    const qint64 n = ini.integer(QStringLiteral("ResourceState"), QStringLiteral("Count"));
    // Count decides how many sections are read, so leftover sections with higher numbers are
    // ignored.
    for (qint64 i = 0; i < n; ++i) {
        const QString sec = QStringLiteral("ResourceStateItem") + QString::number(i);
        s.items.append({ini.integer(sec, QStringLiteral("ResourcePos")),
            ini.integer(sec, QStringLiteral("BytesToProceed")), ini.integer(sec, QStringLiteral("BytesProceed"))});
    }
    return s;
}

QString TestSegmentedDownloader::diag() const
{
    // If the variable is not set the path leads nowhere, and the tests that need the tool skip
    // themselves.
    return qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/restovo-diag/restovo-diag");
}

QProcessEnvironment TestSegmentedDownloader::diagEnvironment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool is a process of its own and does not share this test's platform object. The
    // variable is how it comes to use the same working folder, and with it the same state file.
    env.insert(QStringLiteral("RESTOVO_HOME"), home.isEmpty() ? m_platform->workingFolder() : home);
    return env;
}

void TestSegmentedDownloader::downloadsInTenSegments()
{
    // The 7 extra bytes make the size indivisible by 10, so the plan has to place a remainder
    // without losing or doubling a byte at the borders.
    const qint64 size = 3 * 1024 * 1024 + 7;
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size));
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size));
    const ResourceState s = d.resourceState();
    QCOMPARE(s.ResourceSize, size);
    const auto planned = SegmentPlan::split(size, 10);
    QCOMPARE(planned.size(), 10);
    checkWholeCover(s.items, planned, size);
    QList<qint64> expected;
    // The starts come from the final parts and not from the plan, so a part created by a takeover
    // counts as expected as well.
    for (const auto &i : s.items)
        expected << i.ResourcePos;
    checkRanges(rangeStarts("/fw.zip"), expected, size);
    QCOMPARE(d.bytesDone(), size);
}

void TestSegmentedDownloader::pauseWritesTheSegments()
{
    const qint64 size = 4 * 1024 * 1024;
    // The rate keeps the transfer going long enough to be paused in the middle: ten connections
    // bring about 640 KiB per second, so 4 MiB would need over six seconds.
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size, 64 * 1024));
    TUMPDownloader d;
    d.SetDownload(m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip")));
    QTimer timer;
    d.StarDownload(timer);
    QVERIFY(QTest::qWaitFor([&] { return d.DownLoader->bytesDone() > 200 * 1024; }, 20000));
    d.PauseDownload();
    d.StopDownload();
    // Read while the transfer may still be winding down. The comparison with the final state below
    // relies on this order: progress in memory may have moved on since the save, but must not be
    // behind it.
    const ResourceState written = stateOnDisk();
    QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy(); }, 10000));
    const ResourceState now = d.DownLoader->resourceState();
    QCOMPARE(written.ResourceSize, size);
    QCOMPARE(written.items.size(), 10);
    QCOMPARE(now.items.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(written.items[i].ResourcePos, now.items[i].ResourcePos);
        QCOMPARE(written.items[i].BytesToProceed, now.items[i].BytesToProceed);
        // never more than what is in the file
        QVERIFY(written.items[i].BytesProceed <= now.items[i].BytesProceed);
    }
    QVERIFY(written.bytesDone() > 200 * 1024);
    QVERIFY(written.bytesDone() < size);
    IniFile ini(TUMPDownloader::ResumeStateFile());
    QVERIFY(ini.load());
    QCOMPARE(ini.value(QStringLiteral("Download"), QStringLiteral("URL")), m_server->url(QStringLiteral("/fw.zip")));
    QCOMPARE(ini.value(QStringLiteral("Download"), QStringLiteral("LocalFile")), file(QStringLiteral("fw.zip")));
}

void TestSegmentedDownloader::restartContinuesEverySegment()
{
    const qint64 size = 4 * 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size, 64 * 1024));
    {
        TUMPDownloader first;
        first.SetDownload(url, file(QStringLiteral("fw.zip")));
        QTimer timer;
        first.StarDownload(timer);
        QVERIFY(QTest::qWaitFor([&] { return first.DownLoader->bytesDone() > 300 * 1024; }, 20000));
        first.StopDownload(timer); // writes the state
    } // the program ends
    const ResourceState saved = stateOnDisk();
    QCOMPARE(saved.items.size(), 10);
    resumeToTheEnd(url, size, saved);
    QVERIFY(!QFile::exists(TUMPDownloader::ResumeStateFile()));
}

void TestSegmentedDownloader::killedProcessResumes()
{
    const QString diag = this->diag();
    if (!QFile::exists(diag))
        QSKIP("restovo-diag is not built");
    const qint64 size = 6 * 1024 * 1024;
    m_server->setResource(QStringLiteral("/big.rar"), pattern(size, 60 * 1024));
    const QString url = m_server->url(QStringLiteral("/big.rar"));
    const QString target = file(QStringLiteral("big.rar"));
    const QProcessEnvironment env = diagEnvironment();
    const QString stateFile = m_platform->workingFolder() + QStringLiteral("DownlodSettings.ini");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(diag, {QStringLiteral("download"), url, target});
    QVERIFY(first.waitForStarted());
    // Killed once a saved state shows progress.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Loaded afresh on every poll because the other process rewrites the file. The poll
            // may also come before the first save, in which case loading fails and the wait goes
            // on.
            IniFile ini(stateFile);
            if (!ini.load())
                return false;
            return ini.integer(QStringLiteral("ResourceStateItem0"), QStringLiteral("BytesProceed")) > 0;
        },
        20000));
    // The killed process gets no chance to clean up, so whatever is found afterwards was saved
    // during the transfer and not at its end.
    first.kill(); // SIGKILL
    QVERIFY(first.waitForFinished());
    IniFile ini(stateFile);
    QVERIFY(ini.load());
    const qint64 count = ini.integer(QStringLiteral("ResourceState"), QStringLiteral("Count"));
    QCOMPARE(count, 10);
    // Works out from the saved state what the second run has to ask for: each unfinished segment's
    // position plus the bytes it already has.
    qint64 savedDone = 0;
    QList<qint64> expected;
    for (qint64 i = 0; i < count; ++i) {
        const QString sec = QStringLiteral("ResourceStateItem") + QString::number(i);
        const qint64 pos = ini.integer(sec, QStringLiteral("ResourcePos"));
        const qint64 len = ini.integer(sec, QStringLiteral("BytesToProceed"));
        const qint64 done = ini.integer(sec, QStringLiteral("BytesProceed"));
        savedDone += done;
        if (done < len)
            expected << pos + done;
    }
    QVERIFY(savedDone > 0 && savedDone < size);

    m_server->setBytesPerSecond(QStringLiteral("/big.rar"), 0);
    m_server->clearHits();
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(diag, {QStringLiteral("download"), url, target});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(md5(target), LoopbackHttpServer::patternMd5(size));
    checkRanges(rangeStarts("/big.rar"), expected, size);
    QVERIFY(!QFile::exists(stateFile));
}

void TestSegmentedDownloader::droppedAndStalledConnectionsAreRetried_data()
{
    QTest::addColumn<Resource>("resource");
    // A segment of 2 MiB divided by ten has about 210,000 bytes. A connection that drops after
    // 50,000 leaves most of it open, so the segment has to be continued with further requests.
    Resource dropping = pattern(2 * 1024 * 1024);
    dropping.dropAfter = 50000;
    dropping.faultyAnswers = 15;
    QTest::newRow("dropped") << dropping;
    Resource stalling = pattern(2 * 1024 * 1024);
    stalling.stallAfter = 30000;
    stalling.faultyAnswers = 3;
    QTest::newRow("stalled") << stalling;
}

void TestSegmentedDownloader::droppedAndStalledConnectionsAreRetried()
{
    QFETCH(Resource, resource);
    m_server->setResource(QStringLiteral("/fw.zip"), resource);
    SegmentedDownloader d;
    d.StallTimeoutMs = 20000; // one real second
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 30000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(resource.patternSize));
    // Ten requests would be enough without faults. More than ten show that retries or takeovers
    // really happened and that the digest was not reached by an undisturbed transfer.
    QVERIFY(rangeStarts("/fw.zip").size() > 10);
}

void TestSegmentedDownloader::serverWithoutRangesDownloadsWhole()
{
    const qint64 size = 1024 * 1024 + 3;
    Resource r = pattern(size);
    r.ranges = false;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    // A state from an earlier run, and a local file of the right size full of junk.
    const QString target = file(QStringLiteral("fw.zip"));
    {
        // Junk of the correct size, together with a state that claims every segment is half done,
        // is the tempting case. A resume would keep half of the junk, and nothing but the digest
        // would reveal it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'J'));
    }
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(target);
    // The setters fill in by hand what would otherwise be loaded from a state file: the size
    // first, then the segments that cover it.
    d.setResourceSize(size);
    for (auto item : SegmentPlan::split(size, 10)) {
        item.BytesProceed = item.BytesToProceed / 2;
        d.appendSegment(item);
    }
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(md5(target), LoopbackHttpServer::patternMd5(size));
    const auto hits = m_server->hits("/fw.zip");
    QCOMPARE(hits.size(), 2); // the probe, then the whole file
    // The second request carries no Range header at all, since this server would answer with the
    // full body anyway.
    QCOMPARE(hits[1].range, QByteArray());
    // The ten saved segments are replaced by a single one that stands for the whole file.
    QCOMPARE(d.resourceState().items.size(), 1);
}

void TestSegmentedDownloader::unknownSizeDownloadsWhole()
{
    const qint64 size = 700001;
    Resource r = pattern(size);
    r.ranges = false;
    // Without an announced length the probe cannot learn the size. It is known when the body has
    // ended, and resourceSize then has to equal the bytes received.
    r.sendLength = false;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(d.resourceSize(), size);
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size));
}

void TestSegmentedDownloader::rangeAnsweredWith200IsNotWritten()
{
    // Ranges for the probe, then the whole file for every segment.
    const qint64 size = 1024 * 1024;
    Resource r = pattern(size);
    // The probe is answered with a partial response, so the downloader plans segments; each later
    // request gets the full body with status 200. That body begins at byte 0, and writing it at a
    // segment's offset would put the wrong bytes there.
    r.rangeAnswers = 1;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    SegmentedDownloader d;
    d.TryCount = 2;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psErrors);
    QCOMPARE(d.bytesDone(), 0);
    QFile f(file(QStringLiteral("fw.zip")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file already has its full size, because room for the segments is made before they
    // arrive. Size alone therefore says nothing about completeness.
    QCOMPARE(f.readAll(), QByteArray(size, '\0')); // nothing landed at any offset
    // Ten segments with two tries each make 20 requests.
    QCOMPARE(rangeStarts("/fw.zip").size(), 20);
}

void TestSegmentedDownloader::changedSizeDownloadsAgain()
{
    // The server's file is 100 bytes longer than the one the state describes. The old segments
    // would not cover the new file, so they have to be dropped whole and not merely extended.
    const qint64 oldSize = 1024 * 1024, newSize = oldSize + 100;
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(newSize));
    const QString target = file(QStringLiteral("fw.zip"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(oldSize, 'J'));
    }
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(target);
    d.setResourceSize(oldSize);
    for (auto item : SegmentPlan::split(oldSize, 10)) {
        // With one byte left in each segment a wrong resume would request ten single bytes and
        // look finished almost at once, with junk nearly everywhere.
        item.BytesProceed = item.BytesToProceed - 1;
        d.appendSegment(item);
    }
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(md5(target), LoopbackHttpServer::patternMd5(newSize));
    QList<qint64> fresh;
    for (const auto &i : SegmentPlan::split(newSize, 10))
        fresh << i.ResourcePos;
    checkRanges(rangeStarts("/fw.zip"), fresh, newSize);
}

void TestSegmentedDownloader::missingServerFailsAfterItsTries()
{
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/nothing.zip")));
    d.setLocalFile(file(QStringLiteral("nothing.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    // psFailed is the result when the download never got as far as transferring. Errors that occur
    // in the segments end in psErrors, as the other tests show.
    QCOMPARE(d.lastStatus(), psFailed);
    // Five is the default number of tries, and no segment request is added to them because no size
    // was ever learned.
    QCOMPARE(m_server->hits("/nothing.zip").size(), 5);
    QVERIFY(d.lastError().contains(QStringLiteral("404")));
}

void TestSegmentedDownloader::staleStateIsDiscarded_data()
{
    QTest::addColumn<bool>("sameUrl");
    QTest::addColumn<bool>("localFileThere");
    QTest::addColumn<QString>("savedLocalFile"); // "same", "other" or "none"
    QTest::addColumn<bool>("kept");
    // A state without a LocalFile entry is judged by its address and by the local file being
    // there; a missing entry is no reason to discard it.
    QTest::newRow("same URL, file there") << true << true << "none" << true;
    QTest::newRow("same URL and file") << true << true << "same" << true;
    QTest::newRow("other URL") << false << true << "none" << false;
    QTest::newRow("local file removed") << true << false << "none" << false;
    QTest::newRow("other local file") << true << true << "other" << false;
}

void TestSegmentedDownloader::staleStateIsDiscarded()
{
    QFETCH(bool, sameUrl);
    QFETCH(bool, localFileThere);
    QFETCH(QString, savedLocalFile);
    QFETCH(bool, kept);
    const QString url = QStringLiteral("http://h/fw.zip");
    const QString target = file(QStringLiteral("fw.zip"));
    IniFile ini(TUMPDownloader::ResumeStateFile());
    ini.setValue(
        QStringLiteral("Download"), QStringLiteral("URL"), sameUrl ? url : QStringLiteral("http://h/other.zip"));
    if (savedLocalFile != QLatin1String("none"))
        ini.setValue(QStringLiteral("Download"), QStringLiteral("LocalFile"),
            savedLocalFile == QLatin1String("same") ? target : file(QStringLiteral("other.zip")));
    QVERIFY(ini.save());
    if (localFileThere) {
        QFile f(target);
        // Opening for writing creates an empty file. For this check it is enough that the file
        // exists; its size is not considered.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TUMPDownloader::DiscardStaleResumeState(url, target);
    QCOMPARE(QFile::exists(TUMPDownloader::ResumeStateFile()), kept);
}

void TestSegmentedDownloader::largeValuesAreWrittenIn64Bits()
{
    // 5 GiB is 5368709120, above the 32-bit limit of 4294967295. The second segment starts at
    // 3221225472, which would turn negative in a signed 32-bit number.
    const qint64 size = qint64(5) << 30;
    TUMPDownloader d;
    d.SetDownload(QStringLiteral("http://h/5g.zip"), file(QStringLiteral("5g.zip")));
    d.DownLoader->setResourceSize(size);
    // The first segment lacks 5 bytes of its 3 GiB. The second is complete, as 1 shifted left by
    // 31 equals its length of 2 GiB, and together the lengths make exactly 5 GiB.
    const QList<ResourceStateItem> items = {
        {0, qint64(3) << 30, (qint64(3) << 30) - 5}, {qint64(3) << 30, qint64(2) << 30, qint64(1) << 31}};
    for (const auto &i : items)
        d.DownLoader->appendSegment(i);
    // Pausing writes the state even when nothing is running, so no transfer of this size is
    // needed.
    d.PauseDownload();
    QFile f(TUMPDownloader::ResumeStateFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("ResourceSize=5368709120"));
    QVERIFY(text.contains("[ResourceStateItem1]"));
    QVERIFY(text.contains("ResourcePos=3221225472"));

    // A second object reads the text back, so the check covers writing and parsing and not values
    // still held in memory.
    TUMPDownloader reader;
    reader.SetDownload(QStringLiteral("http://h/5g.zip"), file(QStringLiteral("5g.zip")));
    reader.ResumeDownload();
    QCOMPARE(reader.DownLoader->resourceSize(), size);
    QCOMPARE(reader.DownLoader->resourceState().items, items);
}

void TestSegmentedDownloader::thirtyTwoBitStateStillReads()
{
    QFile f(TUMPDownloader::ResumeStateFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The text has Windows line ends and a path with single back slashes. Both have to be read
    // literally: a parser that treats back slashes as escapes would damage the path.
    f.write("[Download]\r\nURL=http://h/a.zip\r\nLocalFile=C:\\bel-restovo\\Iso\\a.zip\r\n"
            "[ResourceState]\r\nCount=2\r\nResourceSize=3000\r\n"
            "[ResourceStateItem0]\r\nResourcePos=0\r\nBytesToProceed=1500\r\nBytesProceed=700\r\n"
            "[ResourceStateItem1]\r\nResourcePos=1500\r\nBytesToProceed=1500\r\nBytesProceed=1500\r\n"
            "[ResourceStateItem2]\r\nResourcePos=9\r\nBytesToProceed=9\r\nBytesProceed=9\r\n");
    f.close();
    TUMPDownloader d;
    // No address was set beforehand, so the address and the local file are taken from the state
    // itself.
    d.ResumeDownload();
    QCOMPARE(d.DownLoader->url(), QStringLiteral("http://h/a.zip"));
    QCOMPARE(d.DownLoader->localFile(), QStringLiteral("C:\\bel-restovo\\Iso\\a.zip"));
    QCOMPARE(d.DownLoader->resourceSize(), 3000);
    // The stale third section is never read.
    QCOMPARE(d.DownLoader->resourceState().items, (QList<ResourceStateItem>{{0, 1500, 700}, {1500, 1500, 1500}}));
}

void TestSegmentedDownloader::resumeWhileBusyDoesNothing()
{
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(4 * 1024 * 1024, 32 * 1024));
    TUMPDownloader d;
    d.SetDownload(m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip")));
    QTimer timer;
    d.StarDownload(timer);
    QVERIFY(QTest::qWaitFor([&] { return d.DownLoader->bytesDone() > 0; }, 20000));
    // Every segment's request has reached the server (on a loaded machine
    // the last ones come after the first bytes).
    QVERIFY(QTest::qWaitFor(
        [&] { return rangeStarts("/fw.zip").size() >= d.DownLoader->resourceState().items.size(); }, 20000));
    // Counted after every segment has made its request. Otherwise a late first request could be
    // mistaken for one caused by the resume call.
    const int hitsBefore = int(m_server->hits("/fw.zip").size());
    const ResourceState before = d.DownLoader->resourceState();
    // A second set of segments started here would write into the same file as the running one.
    d.ResumeDownloadFromPause();
    QVERIFY(d.DownLoader->isBusy());
    QCOMPARE(int(m_server->hits("/fw.zip").size()), hitsBefore);
    QCOMPARE(d.DownLoader->resourceState().items.size(), before.items.size());
    d.StopDownload(timer);
}

// The transfer threads read the address, the file and the segments while
// they run: every change is refused until the download has stopped.
void TestSegmentedDownloader::settingsAreRefusedWhileBusy()
{
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(4 * 1024 * 1024, 32 * 1024));
    SegmentedDownloader d;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return d.bytesDone() > 0; }, 20000));
    const ResourceState before = d.resourceState();
    // The setters return nothing, so a refusal can be seen only in the values, which are compared
    // with the earlier ones below. start does have a result and returns false.
    d.setUrl(m_server->url(QStringLiteral("/other.zip")));
    d.setLocalFile(file(QStringLiteral("other.zip")));
    d.clearSegments();
    d.appendSegment({0, 1, 0});
    d.setResourceSize(1);
    d.setValidator(QStringLiteral("\"x\""), QString());
    QVERIFY(!d.start());
    QCOMPARE(d.url(), m_server->url(QStringLiteral("/fw.zip")));
    QCOMPARE(d.localFile(), file(QStringLiteral("fw.zip")));
    const ResourceState after = d.resourceState();
    QCOMPARE(after.items.size(), before.items.size());
    QCOMPARE(after.ResourceSize, before.ResourceSize);
    QCOMPARE(after.ETag, before.ETag);
    d.stop();
}

void TestSegmentedDownloader::completionDeletesTheState()
{
    const qint64 size = 500000;
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size));
    TUMPDownloader d;
    d.SetDownload(m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip")));
    d.PauseDownload(); // a state exists before the start
    QVERIFY(QFile::exists(TUMPDownloader::ResumeStateFile()));
    QVERIFY(runToCompletion(d));
    QVERIFY(!QFile::exists(TUMPDownloader::ResumeStateFile()));
    // The segments are dropped in memory as well, so a later start of the same object does not
    // take them for an unfinished download.
    QVERIFY(d.DownLoader->resourceState().items.isEmpty());
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size));
}

void TestSegmentedDownloader::wholeFileCompletesOnlyAtItsAnnouncedSize_data()
{
    // A server without ranges; the probe sees 1 MiB.
    QTest::addColumn<Resource>("resource");
    QTest::addColumn<QString>("reason");
    const qint64 size = 1024 * 1024;
    Resource grows = pattern(size);
    grows.ranges = false;
    // The sizes apply to successive requests: the probe is told the first and the transfer after
    // it the second. The growing and the shrinking file must both fail, because neither matches
    // the size the download was begun with.
    grows.sizes = {size, size + 50000};
    QTest::newRow("size grows between requests") << grows << "mudou entre dois pedidos";
    // A copy of the growing resource, so it has no ranges either and differs in its second size
    // alone.
    Resource shrinks = grows;
    shrinks.sizes = {size, size - 50000};
    QTest::newRow("size shrinks between requests") << shrinks << "mudou entre dois pedidos";
    Resource shortBody = pattern(size);
    shortBody.ranges = false;
    // The header announces the full size but the body ends 50000 bytes early. To the downloader
    // this looks like a lost connection, which explains the different reason in this row.
    shortBody.shortBy = 50000;
    QTest::newRow("body cut short") << shortBody << "conexão caiu";
}

void TestSegmentedDownloader::wholeFileCompletesOnlyAtItsAnnouncedSize()
{
    QFETCH(Resource, resource);
    QFETCH(QString, reason);
    m_server->setResource(QStringLiteral("/fw.zip"), resource);
    SegmentedDownloader d;
    d.TryCount = 2;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psErrors);
    QVERIFY2(d.lastError().contains(reason), qPrintable(d.lastError()));
}

void TestSegmentedDownloader::changedFileIsNeverSpliced_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("newEtag");
    QTest::addColumn<QByteArray>("newLastModified");
    // Each row uses one validator and leaves the other empty, which proves that either of them is
    // enough to notice the change.
    QTest::newRow("ETag") << QByteArray("\"v1\"") << QByteArray() << QByteArray("\"v2\"") << QByteArray();
    QTest::newRow("Last-Modified") << QByteArray() << QByteArray("Mon, 14 Dec 2026 10:00:00 GMT") << QByteArray()
                                   << QByteArray("Mon, 14 Dec 2026 11:00:00 GMT");
}

void TestSegmentedDownloader::changedFileIsNeverSpliced()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, newEtag);
    QFETCH(QByteArray, newLastModified);
    const qint64 size = 4 * 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    Resource first = pattern(size, 64 * 1024);
    first.etag = etag;
    first.lastModified = lastModified;
    m_server->setResource(QStringLiteral("/fw.zip"), first);
    {
        TUMPDownloader d;
        d.SetDownload(url, file(QStringLiteral("fw.zip")));
        QTimer timer;
        d.StarDownload(timer);
        QVERIFY(QTest::qWaitFor([&] { return d.DownLoader->bytesDone() > 300 * 1024; }, 20000));
        d.StopDownload(timer);
    }
    IniFile ini(TUMPDownloader::ResumeStateFile());
    QVERIFY(ini.load());
    // Confirms that the validator reached the disk, including the quotes of the ETag. Without it
    // the second run would have nothing to compare and the size would look right.
    QCOMPARE(ini.value(QStringLiteral("ResourceState"), QStringLiteral("ETag")).toLatin1(), etag);
    QCOMPARE(ini.value(QStringLiteral("ResourceState"), QStringLiteral("LastModified")).toLatin1(), lastModified);

    // Between the two runs the server gets another file of the same size.
    Resource second = pattern(size);
    // The variant changes the generated bytes but not the size, so a mixture of both files would
    // have the right length and a wrong digest.
    second.variant = 0x5A;
    second.etag = newEtag;
    second.lastModified = newLastModified;
    m_server->setResource(QStringLiteral("/fw.zip"), second);
    m_server->clearHits();
    TUMPDownloader again;
    again.SetDownload(url, file(QStringLiteral("fw.zip")));
    QVERIFY(runToCompletion(again));
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size, 0x5A));
    QList<qint64> fresh;
    // The starts expected are the planned borders and not the saved positions: the bytes already
    // fetched belong to the old file and are given up.
    for (const auto &i : SegmentPlan::split(size, 10))
        fresh << i.ResourcePos;
    checkRanges(rangeStarts("/fw.zip"), fresh, size);
}

void TestSegmentedDownloader::fileChangedDuringTheDownloadIsNotSpliced()
{
    // Connections drop every 100 kB, so every segment asks again and again;
    // meanwhile the server gets another file of the same size.
    const qint64 size = 4 * 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    Resource first = pattern(size, 256 * 1024);
    first.etag = "\"v1\"";
    // A segment has about 419,000 bytes, so with a drop every 100,000 it needs some five requests.
    // That makes sure that requests still follow after the file has been exchanged.
    first.dropAfter = 100000;
    m_server->setResource(QStringLiteral("/fw.zip"), first);
    {
        TUMPDownloader d;
        d.SetDownload(url, file(QStringLiteral("fw.zip")));
        QTimer timer;
        d.StarDownload(timer);
        QVERIFY(QTest::qWaitFor([&] { return d.DownLoader->bytesDone() > 200 * 1024; }, 20000));
        Resource second = pattern(size);
        second.variant = 0x5A;
        second.etag = "\"v2\"";
        m_server->setResource(QStringLiteral("/fw.zip"), second);
        // Nobody stops the download here. It has to end by itself when a repeated request meets
        // the new ETag, because going on would join bytes of two files.
        QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy(); }, 20000));
        d.StopDownload(timer);
        QCOMPARE(d.GetUltimoStatus(), psErrors);
        QVERIFY2(d.GetUltimoErro().contains(QStringLiteral("mudou no servidor")), qPrintable(d.GetUltimoErro()));
    }
    // The next run starts over with the new file.
    TUMPDownloader again;
    // The same address and file are used with whatever the failed run left behind. The digest of
    // the new variant shows that none of the old bytes were kept.
    again.SetDownload(url, file(QStringLiteral("fw.zip")));
    QVERIFY(runToCompletion(again));
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size, 0x5A));
}

void TestSegmentedDownloader::stateForAnotherLocalFileIsNotApplied()
{
    const qint64 size = 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size));
    // A state left for file A, half done.
    const QString a = file(QStringLiteral("a.zip")), b = file(QStringLiteral("b.zip"));
    const QByteArray aBytes(size, 'A');
    {
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(aBytes);
    }
    {
        TUMPDownloader forA;
        forA.SetDownload(url, a);
        forA.DownLoader->setResourceSize(size);
        for (auto item : SegmentPlan::split(size, 10)) {
            // Half of every segment is claimed as done for file A. If this were applied to B, half
            // of B's old content would survive.
            item.BytesProceed = item.BytesToProceed / 2;
            forA.DownLoader->appendSegment(item);
        }
        forA.PauseDownload();
    }
    {
        QFile f(b);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // B already exists at exactly the right size, so neither its presence nor its length can
        // give the mix-up away; the saved LocalFile has to.
        f.write(QByteArray(size, 'B'));
    }
    // A later download of the same URL to file B.
    TUMPDownloader d;
    d.SetDownload(url, b);
    QVERIFY(runToCompletion(d));
    QCOMPARE(d.DownLoader->localFile(), b);
    QCOMPARE(md5(b), LoopbackHttpServer::patternMd5(size));
    QFile f(a);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A was not to be touched either, which would happen if the state's file name took the place
    // of the one just set.
    QCOMPARE(f.readAll(), aBytes);
}

void TestSegmentedDownloader::failureNamesItsCause_data()
{
    QTest::addColumn<Resource>("resource");
    QTest::addColumn<QString>("reason");
    const qint64 size = 1024 * 1024;
    Resource wrongRange = pattern(size);
    wrongRange.wrongContentRange = true;
    QTest::newRow("wrong Content-Range") << wrongRange << "intervalo errado";
    Resource stalled = pattern(size);
    // The answer's head arrives and then nothing. With the default limit of 30 s in program time
    // the row takes about 1.5 real seconds.
    stalled.stallAfter = 0;
    QTest::newRow("stalled body") << stalled << "nenhum dado recebido do servidor por 30 s";
    Resource bigHeader = pattern(size);
    bigHeader.headerPadding = 200 * 1024;
    QTest::newRow("oversized header") << bigHeader << "cabeçalho da resposta do servidor é grande demais";
    Resource dropped = pattern(size);
    dropped.dropAfter = 0;
    QTest::newRow("connection dropped") << dropped << "conexão caiu";
    Resource missing;
    missing.body = "no";
    missing.status = 404;
    QTest::newRow("not found") << missing << "o servidor respondeu 404";
}

void TestSegmentedDownloader::failureNamesItsCause()
{
    QFETCH(Resource, resource);
    QFETCH(QString, reason);
    m_server->setResource(QStringLiteral("/fw.zip"), resource);
    SegmentedDownloader d;
    // A single try makes the first cause the final one, so the message cannot come from a later
    // and different failure.
    d.TryCount = 1;
    d.setUrl(m_server->url(QStringLiteral("/fw.zip")));
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    // The cause may strike during the probe or during the transfer, which end in different states.
    // What counts here is the text.
    QVERIFY(d.lastStatus() == psErrors || d.lastStatus() == psFailed);
    QVERIFY2(d.lastError().contains(reason), qPrintable(d.lastError()));
}

void TestSegmentedDownloader::noProgressLimitEndsAStalledDownload_data()
{
    QTest::addColumn<bool>("ranges");
    QTest::newRow("segments") << true;
    QTest::newRow("whole file") << false;
}

void TestSegmentedDownloader::noProgressLimitEndsAStalledDownload()
{
    QFETCH(bool, ranges);
    // Every answer sends its head and then nothing; each try waits its
    // 30 s, the download as a whole no more than the setting says.
    Resource r = pattern(1024 * 1024);
    r.ranges = ranges;
    r.stallAfter = 0;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    // Set before the downloader is made, since it takes the limit over when it is constructed. The
    // setting is in seconds and the field in milliseconds, so 45 becomes 45000.
    AppSettings::setValue(TransferTimeouts::NoProgressSetting, 45);
    TUMPDownloader d;
    QCOMPARE(d.DownLoader->NoProgressLimitMs, 45000);
    d.SetDownload(m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip")));
    QTimer timer;
    d.StarDownload(timer);
    // Being idle is not enough by itself; the status also has to have left psProcess, so the wait
    // ends on a final result.
    QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy() && d.GetUltimoStatus() != psProcess; }, 30000));
    d.StopDownload(timer);
    QCOMPARE(d.GetUltimoStatus(), psErrors);
    QVERIFY2(d.GetUltimoErro().contains(QStringLiteral("nenhum dado recebido do servidor por 45 s")),
        qPrintable(d.GetUltimoErro()));
    // Far fewer tries than five per connection.
    const int transfers = int(m_server->hits("/fw.zip").size()) - 1;
    QVERIFY2(transfers < (ranges ? 10 : 1) * 5, qPrintable(QString::number(transfers)));
}

void TestSegmentedDownloader::missingWorkingFolderStillKeepsTheState()
{
    if (!QFile::exists(diag()))
        QSKIP("restovo-diag is not built");
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(4 * 1024 * 1024, 32 * 1024));
    const QString home = m_platform->dir.filePath(QStringLiteral("not-yet/bel-restovo/"));
    QProcess p;
    p.setProcessEnvironment(diagEnvironment(home));
    p.start(
        diag(), {QStringLiteral("download"), m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip"))});
    QVERIFY(p.waitForStarted());
    const bool saved =
        QTest::qWaitFor([&] { return QFile::exists(home + QStringLiteral("DownlodSettings.ini")); }, 20000);
    // The result is kept and checked after the kill, because a failing QVERIFY returns at once and
    // would leave the process running.
    p.kill();
    p.waitForFinished();
    QVERIFY(saved);
}

void TestSegmentedDownloader::finishedConnectionTakesOverTheLargestSegment()
{
    // Two connections: the first half of the file comes at full speed, the
    // second slowly.
    const qint64 size = 2 * 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    Resource r = pattern(size, 128 * 1024);
    // The limit of 128 KiB per second applies from the middle of the file on. The second segment
    // would need about 8 s for its 1 MiB, while the first is done almost immediately and leaves
    // its connection free.
    r.throttleFrom = size / 2;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    ResourceState split;
    {
        TUMPDownloader d;
        d.DownLoader->ThreadCount = 2;
        d.DownLoader->MinSplitBytes = 256 * 1024;
        d.SetDownload(url, file(QStringLiteral("fw.zip")));
        QTimer timer;
        d.StarDownload(timer);
        // The free connection took over the second half of the slow one.
        QVERIFY(QTest::qWaitFor([&] { return d.DownLoader->resourceState().items.size() > 2; }, 20000));
        d.PauseDownload();
        d.StopDownload(timer);
        QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy(); }, 10000));
        // Read after the transfer has come to rest, so the divided segments on disk are the ones
        // the resume will work from.
        split = stateOnDisk();
    }
    QVERIFY(split.items.size() > 2);
    QVERIFY(SegmentPlan::canContinue(split, size, true, size));
    // The planned second segment begins exactly at the middle. A start beyond it can only be the
    // tail taken from that segment.
    QVERIFY(
        std::any_of(split.items.begin(), split.items.end(), [&](const auto &i) { return i.ResourcePos > size / 2; }));

    // The saved state, new count included, resumes exactly where it was.
    resumeToTheEnd(url, size, split);
}

void TestSegmentedDownloader::fastConnectionsTakeWorkFromASlowOne()
{
    // Four connections; the first (segment 0) is some 100 times slower than
    // the others.
    const qint64 size = 8 * 1024 * 1024;
    const qint64 part = size / 4;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    Resource r = pattern(size, 6 * 1024 * 1024);
    // The rates follow the order of the requests: 0 leaves the probe unthrottled, the next gets 64
    // KiB per second, and those after it use the general rate of 6 MiB per second, 96 times as
    // much.
    r.connectionRates = {0, 64 * 1024};
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    ResourceState taken;
    qint64 slowStart = -1;
    {
        TUMPDownloader d;
        d.DownLoader->ThreadCount = 4;
        d.DownLoader->MinSplitBytes = 256 * 1024;
        d.SetDownload(url, file(QStringLiteral("fw.zip")));
        QTimer timer;
        d.StarDownload(timer);
        // Every fast connection, once done, takes part of the slow one's
        // range (the one asked for first, after the probe).
        QVERIFY(QTest::qWaitFor([&] { return m_server->hits("/fw.zip").size() > 1; }, 10000));
        // Requests may arrive in any order, so the slow one need not be the segment at 0. Its
        // range is looked up from the first hit after the probe.
        slowStart = rangeOf(m_server->hits("/fw.zip").at(1));
        QVERIFY(QTest::qWaitFor(
            [&] {
                int inside = 0;
                for (qint64 s : rangeStarts("/fw.zip"))
                    inside += s > slowStart && s < slowStart + part;
                return inside >= 3;
            },
            20000));
        d.PauseDownload();
        d.StopDownload(timer);
        QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy(); }, 10000));
        taken = stateOnDisk();
    }
    QList<qint64> inside;
    for (qint64 s : rangeStarts("/fw.zip"))
        if (s > slowStart && s < slowStart + part)
            inside << s;
    // The first taker, far faster, took all but what the slow one gets
    // through in the same time: far more than the second half.
    QVERIFY2(inside.first() - slowStart < part / 8, qPrintable(QString::number(inside.first() - slowStart)));
    // The state is the one any earlier version reads: segments that cover
    // the file once.
    QVERIFY(SegmentPlan::canContinue(taken, size, true, size));
    for (const auto &i : taken.items)
        QVERIFY(i.BytesToProceed > 0);

    // It resumes at every segment's own place and the file comes out whole.
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size));
    resumeToTheEnd(url, size, taken);
}

void TestSegmentedDownloader::connectionGoesOnWhileItsTakerWritesNothing()
{
    // Two connections: the second segment comes at once, the first slowly;
    // the connection that takes the first's tail over then stalls before its
    // first byte. The first goes on past the boundary into the tail (the
    // first writer wins) and the file completes with every byte written once.
    const qint64 size = 2 * 1024 * 1024;
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    Resource r = pattern(size);
    // In order of the requests: an unthrottled probe, the first segment at 1 MiB per second, the
    // second unthrottled, and the taker, which stalls.
    r.connectionRates = {0, 1024 * 1024, 0, -1};
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    SegmentedDownloader d;
    d.ThreadCount = 2;
    d.MinSplitBytes = 256 * 1024;
    d.NoProgressLimitMs = 0;
    d.setUrl(url);
    d.setLocalFile(file(QStringLiteral("fw.zip")));
    QVERIFY(d.start());
    QVERIFY(QTest::qWaitFor([&] { return !d.isBusy(); }, 20000));
    QCOMPARE(d.lastStatus(), psSuccess);
    QCOMPARE(md5(file(QStringLiteral("fw.zip"))), LoopbackHttpServer::patternMd5(size));
    const QList<LoopbackHttpServer::Hit> hits = m_server->hits("/fw.zip");
    // The probe, two segments and the taker make at least four hits. The lines below rely on that
    // number when they read hits 1 and 3.
    QVERIFY(hits.size() >= 4);
    const qint64 slowStart = rangeOf(hits[1]);
    const qint64 boundary = rangeOf(hits[3]);
    // The taker's start has to lie inside the slow half, or hit 3 would be something other than a
    // takeover of it.
    QVERIFY(boundary > slowStart && boundary < slowStart + size / 2);
    // The slow connection wrote past where the taker was to begin.
    const ResourceState s = d.resourceState();
    // The slow segment's length was cut at the boundary when its tail was given away. To end
    // complete and beyond that point it has to have taken bytes of the tail back.
    QVERIFY(std::any_of(s.items.begin(), s.items.end(), [&](const auto &i) {
        return i.ResourcePos == slowStart && i.ResourcePos + i.BytesToProceed > boundary && i.complete();
    }));
    qint64 covered = 0;
    for (const auto &i : s.items)
        covered += i.BytesProceed;
    // Both connections may have been responsible for the same stretch. A sum equal to the size
    // shows that no byte was counted for both.
    QCOMPARE(covered, size);
}

void TestSegmentedDownloader::tricklingServerEndsTheTries_data()
{
    QTest::addColumn<bool>("ranges");
    QTest::newRow("segments") << true;
    QTest::newRow("whole file") << false;
}

void TestSegmentedDownloader::tricklingServerEndsTheTries()
{
    QFETCH(bool, ranges);
    // A few hundred bytes a second on every connection: never a silence
    // long enough for the stall or the no-progress limit, and far below
    // the lowest speed. Each try ends after its window and counts as failed.
    Resource r = pattern(1024 * 1024, 400);
    r.ranges = ranges;
    m_server->setResource(QStringLiteral("/fw.zip"), r);
    // Both settings are written before the downloader exists, as it reads them on construction.
    // The window is given in seconds and held in milliseconds, so 20 becomes 20000.
    AppSettings::setValue(TransferTimeouts::LowSpeedSetting, 4096);
    AppSettings::setValue(TransferTimeouts::LowSpeedWindowSetting, 20);
    TUMPDownloader d;
    QCOMPARE(d.DownLoader->LowSpeedBytesPerSecond, qint64(4096));
    QCOMPARE(d.DownLoader->LowSpeedWindowMs, 20000);
    // Two tries keep the test short. Each has to run through its full window of 20 s, which is one
    // real second.
    d.DownLoader->TryCount = 2;
    d.SetDownload(m_server->url(QStringLiteral("/fw.zip")), file(QStringLiteral("fw.zip")));
    QTimer timer;
    d.StarDownload(timer);
    QVERIFY(QTest::qWaitFor([&] { return !d.DownLoader->isBusy() && d.GetUltimoStatus() != psProcess; }, 30000));
    d.StopDownload(timer);
    QCOMPARE(d.GetUltimoStatus(), psErrors);
    // The message names the configured speed and window, so the check also proves that these
    // values were the ones that ended the tries.
    QVERIFY2(d.GetUltimoErro().contains(QStringLiteral("menos de 4096 bytes por segundo durante 20 s")),
        qPrintable(d.GetUltimoErro()));
}

void TestSegmentedDownloader::savedSegmentCountNeverFloodsTheServer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("obeyed"); // the saved segments are continued
    QTest::newRow("4096 segments: not ours, started over") << 4096 << false;
    QTest::newRow("200 segments: continued, ten connections at a time") << 200 << true;
}

void TestSegmentedDownloader::savedSegmentCountNeverFloodsTheServer()
{
    QFETCH(int, count);
    QFETCH(bool, obeyed);
    // The size follows from the count: 4096 segments make 4 MiB and 200 make 200 KiB, with 1 KiB
    // in each.
    const qint64 size = qint64(count) * 1024;
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(size, 256 * 1024));
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    const QString target = file(QStringLiteral("fw.zip"));
    QVERIFY(saveUnstartedSegments(url, target, count, 1024));
    TUMPDownloader d;
    d.SetDownload(url, target);
    int most = 0;
    QTimer watch;
    // Sampled every 5 ms, keeping the highest number seen. The slowed server makes answers last
    // long enough to overlap if more connections than allowed are opened.
    connect(&watch, &QTimer::timeout, [&] { most = std::max(most, m_server->answersInProgress()); });
    watch.start(5);
    QVERIFY(runToCompletion(d));
    watch.stop();
    QCOMPARE(md5(target), LoopbackHttpServer::patternMd5(size));
    // The server counts an answer until its last bytes go out, so a
    // connection and its successor are never counted together.
    QVERIFY2(most <= 10, qPrintable(QString::number(most)));
    const QList<qint64> starts = rangeStarts("/fw.zip");
    // A continued state leads to exactly one request for each saved segment. One that was started
    // over shows at most the ten starts of a fresh plan.
    if (obeyed)
        QCOMPARE(int(starts.size()), count);
    else
        QVERIFY2(starts.size() <= 10, qPrintable(QString::number(starts.size())));
}

bool TestSegmentedDownloader::saveUnstartedSegments(
    const QString &url, const QString &target, int count, qint64 segmentSize) const
{
    QFile f(target);
    // The file has to exist, because a state whose local file is missing is discarded. resize
    // gives it the full length without writing any content.
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(count) * segmentSize))
        return false;
    f.close();
    IniFile ini(TUMPDownloader::ResumeStateFile());
    ini.setValue(QStringLiteral("Download"), QStringLiteral("URL"), url);
    ini.setValue(QStringLiteral("Download"), QStringLiteral("LocalFile"), target);
    ini.setValue(QStringLiteral("ResourceState"), QStringLiteral("Count"), QString::number(count));
    ini.setValue(
        QStringLiteral("ResourceState"), QStringLiteral("ResourceSize"), QString::number(qint64(count) * segmentSize));
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("ResourceStateItem%1").arg(i);
        // Segments lie end to end: number 3 at 1024 bytes each starts at 3072. The casts to qint64
        // come before the multiplication, so large files do not overflow an int.
        ini.setValue(section, QStringLiteral("ResourcePos"), QString::number(qint64(i) * segmentSize));
        ini.setValue(section, QStringLiteral("BytesToProceed"), QString::number(segmentSize));
        ini.setValue(section, QStringLiteral("BytesProceed"), QStringLiteral("0"));
    }
    return ini.save();
}

void TestSegmentedDownloader::eachConnectionCarriesItsWorkersRanges()
{
    // 40 saved segments for 10 connections: a server that keeps connections
    // open sees each worker's later ranges over the connection it opened.
    const int count = 40;
    const qint64 segment = 64 * 1024;
    // Without this the server would close after each answer, and a new connection for every range
    // would then say nothing about the downloader.
    m_server->setKeepAlive(true);
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(count * segment, 4 * 1024 * 1024));
    const QString url = m_server->url(QStringLiteral("/fw.zip"));
    const QString target = file(QStringLiteral("fw.zip"));
    QVERIFY(saveUnstartedSegments(url, target, count, segment));
    // The saved segments outnumber the connections four to one, so the workers have to take on
    // further ranges as they finish, which is the reuse examined here.
    TUMPDownloader d;
    d.SetDownload(url, target);
    QVERIFY(runToCompletion(d));
    QCOMPARE(md5(target), LoopbackHttpServer::patternMd5(count * segment));
    QSet<int> connections;
    int ranges = 0;
    for (const auto &h : m_server->hits("/fw.zip"))
        if (h.range.startsWith("bytes=") && h.range != "bytes=0-0") {
            // The set counts distinct connections while the counter counts requests. 40 requests
            // over at most 10 connections prove that later ranges travelled over connections
            // already open.
            connections.insert(h.connection);
            ++ranges;
        }
    QCOMPARE(ranges, count);
    QVERIFY2(connections.size() <= 10, qPrintable(QString::number(connections.size())));
}

QTEST_MAIN(TestSegmentedDownloader)
#include "tst_segmenteddownloader.moc"
