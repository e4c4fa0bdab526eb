/*
 * Runs the firmware download screen against a loopback HTTP server and checks the file, the
 * labels, the result flags and the saved resume state. init() gives each test a new platform,
 * server and rvUtils. A test then installs a clock, publishes the resource, fills the screen with
 * prepare() and calls show(), which blocks until the screen closes. While it blocks, a Steps
 * object clicks the buttons from a timer, so its steps must be queued before show(). Afterwards
 * the flags in rvUtils->Servico tell how the download ended.
 */
#include "support/LoopbackHttpServer.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "app/Instances.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "widgets/PictureButton.h"
#include "state/TrvUtils.h"
#include "widgets/CircularProgress.h"
#include "transfers/IniFile.h"
#include "transfers/Md5Digest.h"
#include "transfers/SegmentPlan.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TUMPDownloader.h"
#include "transfers/TransferTexts.h"
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using Resource = LoopbackHttpServer::Resource;

// Program time moves only when the test says so, while the screen's timers
// still run (every 10 ms).
class FrozenClock : public ManualClock {
public:
    int timerInterval(int programMs) const override { return programMs > 0 ? 10 : 0; }
};

// Drives a screen from the window loop while it is up: each step's action
// runs once its condition holds, in order. (Waiting inside a modal answer
// would hold the screen's own timers back.)
class Steps {
public:
    Steps()
    {
        // At most one step runs per tick, and a condition is not evaluated until the steps before
        // it have been taken. Later conditions can therefore rely on what earlier actions set up.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_next < m_steps.size() && m_steps[m_next].first()) {
                auto action = m_steps[m_next].second;
                // The step counts as taken before its action runs, so it cannot start twice even
                // if the action closes the screen or processes events.
                ++m_next;
                action();
            }
        });
        m_timer.start(5);
    }
    // The callables usually capture the test's locals by reference, so those locals must be
    // declared before the Steps object and outlive it.
    Steps &when(std::function<bool()> condition, std::function<void()> action)
    {
        m_steps.append({std::move(condition), std::move(action)});
        return *this;
    }
    // True once the last action has been started. Tests check it after show(), because a screen
    // closed by the time limit leaves steps untaken.
    bool finished() const { return m_next == m_steps.size(); }

private:
    QTimer m_timer;
    QList<std::pair<std::function<bool()>, std::function<void()>>> m_steps;
    qsizetype m_next = 0;
};

// The firmware download screen driving a real download from 127.0.0.1.
class TestDownloadScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void completesAndCloses();
    void savedStateIsUsedOnlyForItsUrlAndFile_data();
    void savedStateIsUsedOnlyForItsUrlAndFile();
    void labelsWaitForTheFirstSecondThenContinueLater();
    void pauseThenResumeFinishes();
    void continueLaterAfterCompletionWritesNoState();

private:
    QString target() const { return m_platform->dir.filePath(QStringLiteral("fw.zip")); }
    QString url() const { return m_server->url(QStringLiteral("/fw.zip")); }
    void prepare(TDownloadMultiThread &screen) const;
    static void show(TDownloadMultiThread &screen);
    static QList<qint64> rangeStarts(const QList<LoopbackHttpServer::Hit> &hits);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

// 2097163 bytes: the odd 11 make the size indivisible by ten, so ten segments cannot all be
// equally long and a rounding error at a segment boundary would change the digest.
static constexpr qint64 Size = 2 * 1024 * 1024 + 11;

// Tests give a rate only where the transfer must still be running when a step acts.
static Resource pattern(qint64 bytesPerSecond = 0)
{
    Resource r;
    r.patternSize = Size;
    r.bytesPerSecond = bytesPerSecond;
    return r;
}

void TestDownloadScreen::initTestCase()
{
    // Registers the compiled-in resources explicitly, since a linker can drop their automatic
    // registration when they come from a static library.
    Q_INIT_RESOURCE(restovo);
    Http::globalInit();
}

void TestDownloadScreen::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_server = std::make_unique<LoopbackHttpServer>();
    rvUtils = new TrvUtils;
}

void TestDownloadScreen::cleanup()
{
    // Taken down in the reverse order of init(): rvUtils first, then the server, and the platform
    // last. The screens are locals of the tests, so they are already gone.
    delete rvUtils;
    rvUtils = nullptr;
    m_server.reset();
    m_platform.reset();
}

// Returns only when the screen has closed. The time limit uses the screen as its context object,
// so it is dropped if the screen is destroyed first.
void TestDownloadScreen::show(TDownloadMultiThread &screen)
{
    ModalAnswerer answers;
    answers.then([](QDialog *) {}); // the screen is driven by Steps, or closes itself
    // A failed step must not leave the screen open for ever.
    QTimer::singleShot(60000, &screen, [&screen] { screen.reject(); });
    screen.ShowModal();
}

void TestDownloadScreen::prepare(TDownloadMultiThread &screen) const
{
    screen.UrlPassada = url();
    screen.filename = target();
    screen.Label1->setText(QStringLiteral("Baixando Firmware do dispositivo"));
    // Both flags start false, so one that is true after show() was set by this run.
    rvUtils->Servico.DownloadExecutadoComSucesso = false;
    rvUtils->Servico.ContinuarDownloadDepois = false;
}

// Collects the first byte of each segment request: "bytes=500-999" has its dash at index 9, so
// mid(6, 3) gives 500. Requests without a range and the one-byte "bytes=0-0" are left out. The
// result is sorted because parallel segments may reach the server in any order.
QList<qint64> TestDownloadScreen::rangeStarts(const QList<LoopbackHttpServer::Hit> &hits)
{
    QList<qint64> starts;
    for (const auto &h : hits)
        if (h.range.startsWith("bytes=") && h.range != "bytes=0-0")
            starts << h.range.mid(6, h.range.indexOf('-') - 6).toLongLong();
    std::sort(starts.begin(), starts.end());
    return starts;
}

void TestDownloadScreen::completesAndCloses()
{
    Platform::setClock(std::make_unique<ScaledClock>(20));
    m_server->setResource(QStringLiteral("/fw.zip"), pattern());
    TDownloadMultiThread screen(&rvUtils->Servico);
    prepare(screen);
    show(screen);
    QVERIFY(rvUtils->Servico.DownloadExecutadoComSucesso);
    QVERIFY(!rvUtils->Servico.ContinuarDownloadDepois);
    QCOMPARE(Md5Digest::ofFile(target()).digest, LoopbackHttpServer::patternMd5(Size));
    QVERIFY(!QFile::exists(TUMPDownloader::ResumeStateFile()));
    QVERIFY(!screen.Tempo.isActive());
    // By the time the screen has closed it has also stopped its timer and let go of its
    // downloader.
    QVERIFY(screen.downloader() == nullptr);
}

void TestDownloadScreen::savedStateIsUsedOnlyForItsUrlAndFile_data()
{
    QTest::addColumn<bool>("sameUrl");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("continues");
    QTest::newRow("same URL, file there: continues") << true << true << true;
    QTest::newRow("another URL: starts again") << false << true << false;
    QTest::newRow("file removed: starts again") << true << false << false;
}

void TestDownloadScreen::savedStateIsUsedOnlyForItsUrlAndFile()
{
    QFETCH(bool, sameUrl);
    QFETCH(bool, fileThere);
    QFETCH(bool, continues);
    Platform::setClock(std::make_unique<ScaledClock>(20));
    m_server->setResource(QStringLiteral("/fw.zip"), pattern());
    // A former run left each segment half done, and the file holds those halves.
    QList<ResourceStateItem> items = SegmentPlan::split(Size, 10);
    // The file has its full size from the start, with zeros wherever a segment is not done. A
    // resume that skipped too much would leave zeros behind and fail the digest check.
    QByteArray partial(Size, '\0');
    for (auto &i : items) {
        // BytesToProceed is the whole length of the segment and BytesProceed the part already
        // done: of 209716 bytes, 104858 count as done.
        i.BytesProceed = i.BytesToProceed / 2;
        partial.replace(i.ResourcePos, i.BytesProceed, LoopbackHttpServer::patternBytes(i.ResourcePos, i.BytesProceed));
    }
    if (fileThere) {
        QFile f(target());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(partial);
    }
    IniFile ini(TUMPDownloader::ResumeStateFile());
    // Only the saved URL gets the extra query; the screen still asks for url(), so the two differ
    // while the server serves the same resource.
    ini.setValue(QStringLiteral("Download"), QStringLiteral("URL"), sameUrl ? url() : url() + QStringLiteral("?v=2"));
    ini.setValue(QStringLiteral("Download"), QStringLiteral("LocalFile"), target());
    ini.setInteger(QStringLiteral("ResourceState"), QStringLiteral("Count"), items.size());
    ini.setInteger(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize"), Size);
    for (int i = 0; i < items.size(); ++i) {
        const QString sec = QStringLiteral("ResourceStateItem%1").arg(i);
        ini.setInteger(sec, QStringLiteral("ResourcePos"), items[i].ResourcePos);
        ini.setInteger(sec, QStringLiteral("BytesToProceed"), items[i].BytesToProceed);
        ini.setInteger(sec, QStringLiteral("BytesProceed"), items[i].BytesProceed);
    }
    // The state must be on disk before the screen runs, since the screen looks for it there.
    QVERIFY(ini.save());

    TDownloadMultiThread screen(&rvUtils->Servico);
    prepare(screen);
    show(screen);
    QVERIFY(rvUtils->Servico.DownloadExecutadoComSucesso);
    QCOMPARE(Md5Digest::ofFile(target()).digest, LoopbackHttpServer::patternMd5(Size));
    // The digest is right whether the screen resumed or started again, so the request positions
    // decide. A segment at 1000 with 200 bytes done must be asked for from 1200 when continuing,
    // and from 1000 otherwise.
    QList<qint64> expected;
    for (const auto &i : items)
        expected << i.ResourcePos + (continues ? i.BytesProceed : 0);
    QCOMPARE(rangeStarts(m_server->hits("/fw.zip")), expected);
}

void TestDownloadScreen::labelsWaitForTheFirstSecondThenContinueLater()
{
    auto owned = std::make_unique<FrozenClock>();
    // setClock() takes ownership, so a plain pointer is kept for advancing the time later.
    FrozenClock *clock = owned.get();
    Platform::setClock(std::move(owned));
    // Even if ten segments each got 40 KiB per second, the transfer would need about 5 seconds,
    // far longer than the steps below take.
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(40 * 1024));
    TDownloadMultiThread screen(&rvUtils->Servico);
    prepare(screen);
    QString sizeLabelEarly, sizeLabelLater, doneLabelLater, speedLater, elapsedLater;
    qint64 percentLater = -1;
    // Measures real time, which passes although the program's clock is frozen.
    QElapsedTimer sinceBytes;
    Steps steps;
    steps
        .when([&] { return screen.downloader() && screen.downloader()->DownLoader->bytesDone() > 0; },
            [&] { sinceBytes.start(); })
        .when([&] { return sinceBytes.elapsed() > 100; },
            [&] {
                // The screen's 10 ms timer has had about 100 ms to fire, yet no program time has
                // passed, so the label must still hold its first text.
                sizeLabelEarly = screen.Tamanho->text();
                // Exactly one second, which the elapsed-time label must later show as 00:00:01.
                clock->advance(1000);
            })
        .when([&] { return screen.Tamanho->text().startsWith(QStringLiteral("Tamanho : ")); },
            [&] {
                sizeLabelLater = screen.Tamanho->text();
                doneLabelLater = screen.lprocessado->text();
                speedLater = screen.lvelocidade->text();
                elapsedLater = screen.LStatusConexao->text();
                percentLater = screen.progressbar->value();
                QTest::mouseClick(screen.BtContinuarMaisTarde, Qt::LeftButton);
            });
    show(screen);
    QVERIFY(steps.finished());
    QCOMPARE(sizeLabelEarly, QStringLiteral("Tamanho total: 0kb"));
    QCOMPARE(sizeLabelLater, QStringLiteral("Tamanho : ") + TransferTexts::SizeText(Size));
    QVERIFY(doneLabelLater.startsWith(QStringLiteral("Bytes processados : ")));
    QVERIFY(speedLater.startsWith(QStringLiteral("Velocidade : ")) && speedLater.endsWith(QStringLiteral(" MB")));
    QCOMPARE(elapsedLater, QStringLiteral("Tempo decorrido : 00:00:01"));
    QVERIFY(percentLater >= 0 && percentLater < 100);
    QVERIFY(rvUtils->Servico.ContinuarDownloadDepois);
    QVERIFY(!rvUtils->Servico.DownloadExecutadoComSucesso);
    IniFile ini(TUMPDownloader::ResumeStateFile());
    QVERIFY(ini.load());
    // One entry per segment.
    QCOMPARE(ini.integer(QStringLiteral("ResourceState"), QStringLiteral("Count")), 10);
    QCOMPARE(ini.value(QStringLiteral("Download"), QStringLiteral("URL")), url());
}

void TestDownloadScreen::pauseThenResumeFinishes()
{
    Platform::setClock(std::make_unique<ScaledClock>(20));
    m_server->setResource(QStringLiteral("/fw.zip"), pattern(100 * 1024));
    TDownloadMultiThread screen(&rvUtils->Servico);
    prepare(screen);
    // The two presets differ, so the comparison at the end cannot pass if the steps never ran.
    qint64 pausedAt = -1, afterWaiting = -2;
    bool stateWritten = false;
    QElapsedTimer sincePause;
    Steps steps;
    steps
        .when([&] { return screen.downloader() && screen.downloader()->DownLoader->bytesDone() > 100000; },
            [&] {
                QTest::mouseClick(screen.BtPausar, Qt::LeftButton);
                // Read straight after the click: the state file has to be written before the
                // button's handler returns, not at some later tick.
                stateWritten = QFile::exists(TUMPDownloader::ResumeStateFile());
            })
        .when([&] { return !screen.downloader()->DownLoader->isBusy(); },
            [&] {
                // Bytes may still arrive between the click and the moment the downloader stops
                // being busy, so the count is taken only now.
                pausedAt = screen.downloader()->DownLoader->bytesDone();
                sincePause.start();
            })
        .when([&] { return sincePause.elapsed() > 150; },
            [&] {
                afterWaiting = screen.downloader()->DownLoader->bytesDone();
                // Lifts the limit so that the rest arrives quickly after resuming.
                m_server->setBytesPerSecond(QStringLiteral("/fw.zip"), 0);
                QTest::mouseClick(screen.BtResumir, Qt::LeftButton); // then the screen closes itself
            });
    show(screen);
    QVERIFY(steps.finished());
    QVERIFY(stateWritten);
    QVERIFY(pausedAt > 0 && pausedAt < Size);
    QCOMPARE(afterWaiting, pausedAt); // nothing moves while paused
    QVERIFY(rvUtils->Servico.DownloadExecutadoComSucesso);
    QCOMPARE(Md5Digest::ofFile(target()).digest, LoopbackHttpServer::patternMd5(Size));
    // The file written by the pause must be gone once the download has completed.
    QVERIFY(!QFile::exists(TUMPDownloader::ResumeStateFile()));
}

void TestDownloadScreen::continueLaterAfterCompletionWritesNoState()
{
    // Time stands still, so the screen never polls: the transfer completes
    // unseen and the user postpones.
    Platform::setClock(std::make_unique<FrozenClock>());
    m_server->setResource(QStringLiteral("/fw.zip"), pattern());
    TDownloadMultiThread screen(&rvUtils->Servico);
    prepare(screen);
    Steps steps;
    // The step asks the downloader itself for its status, because the screen does not notice the
    // success while time is frozen.
    steps.when([&] { return screen.downloader() && screen.downloader()->GetUltimoStatus() == psSuccess; },
        [&] { QTest::mouseClick(screen.BtContinuarMaisTarde, Qt::LeftButton); });
    show(screen);
    QVERIFY(steps.finished());
    QVERIFY(rvUtils->Servico.ContinuarDownloadDepois);
    // Postponing wins over the finished transfer: the screen does not report success, although the
    // file is complete and nothing is left to resume.
    QVERIFY(!rvUtils->Servico.DownloadExecutadoComSucesso);
    QVERIFY(!QFile::exists(TUMPDownloader::ResumeStateFile()));
    QCOMPARE(Md5Digest::ofFile(target()).digest, LoopbackHttpServer::patternMd5(Size));
}

QTEST_MAIN(TestDownloadScreen)
#include "tst_downloadscreen.moc"
