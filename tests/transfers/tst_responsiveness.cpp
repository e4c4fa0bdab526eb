/*
 * Measures whether the window stays alive during slow work. Each test prepares one kind of work,
 * such as an update check, a download, a digest, an unpacking or an external program, and hands it
 * to measure, which runs it under a ResponsivenessProbe. The probe's longest gap must stay below
 * its limit, and a minimum duration guards against work that ended too soon to prove anything.
 * Several tests speed up the program's clock, while measure itself counts real time with
 * QElapsedTimer.
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalAnswerer.h"
#include "support/ResponsivenessProbe.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/ZipWriter.h"
#include "transfers/PicturePredownload.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TFormCacheImgs.h"
#include "transfers/TFormCheckMd5FromUrl.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/UpdateAvailability.h"
#include "media/MediaVolumes.h"
#ifndef Q_OS_WIN
#include "platform/linux/LinuxShell.h"
#endif
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using Resource = LoopbackHttpServer::Resource;

// While a screen waits for the network, a digest or an archive, the window
// keeps turning: the longest time without an event-loop turn stays under
// the probe's limit, on a fast server and on a slow or stalling one.
class TestResponsiveness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();

    void updateCheck_data();
    void updateCheck();
    void telemetry_data();
    void telemetry();
    void pictureCache_data();
    void pictureCache();
    void download_data();
    void download();
    void md5();
    void unpack();
    void externalProgram();

private:
    void addServerRows(int connections = 1);
    // Runs `work` under the probe; the work must also have lasted, or the
    // test could not tell a frozen window from a quick one.
    void measure(const std::function<void()> &work, qint64 minimumMs);
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

void TestResponsiveness::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_platform->environment->folders.insert(Csidl::Profile, m_platform->dir.path() + QStringLiteral("/home"));
    m_server = std::make_unique<LoopbackHttpServer>();
    // Written before the screens are created, so the setting is in place when they could first
    // read it and a check at start does not mix with the traffic under test.
    AppSettings::setValue(QStringLiteral("updates/checkAtStart"), false);
    CreateScreens();
}

void TestResponsiveness::cleanup()
{
    DestroyScreens();
    m_server.reset();
    m_platform.reset();
}

void TestResponsiveness::addServerRows(int connections)
{
    QTest::addColumn<Resource>("resource");
    QTest::addColumn<qint64>("minimumMs");
    // The fast row has a minimum of 0: it may finish at once and still has to keep the window
    // turning.
    Resource fast;
    fast.patternSize = 64 * 1024;
    QTest::newRow("fast") << fast << qint64(0);
    // About 1.5 s on one connection, however many the transfer opens.
    Resource slow;
    // Size and number of connections grow together, so the duration stays the same. Ten
    // connections share 240 KiB, 24 KiB each, and at 16 KiB per second that is 1.5 s; the minimum
    // of 700 ms leaves room for variation.
    slow.patternSize = connections * 24 * 1024;
    slow.bytesPerSecond = 16 * 1024;
    QTest::newRow("slow") << slow << qint64(700);
}

void TestResponsiveness::measure(const std::function<void()> &work, qint64 minimumMs)
{
    QElapsedTimer took;
    took.start();
    ResponsivenessProbe probe;
    work();
    // Stopped before the checks, so the time spent on them cannot be taken for a gap in the work.
    probe.stop();
    QVERIFY2(took.elapsed() >= minimumMs, qPrintable(QStringLiteral("only %1 ms of work").arg(took.elapsed())));
    QVERIFY2(probe.longestGapMs() < ResponsivenessProbe::limitMs(),
        qPrintable(QStringLiteral("the window stood still for %1 ms").arg(probe.longestGapMs())));
}

void TestResponsiveness::updateCheck_data()
{
    addServerRows();
}

void TestResponsiveness::updateCheck()
{
    QFETCH(Resource, resource);
    QFETCH(qint64, minimumMs);
    m_server->setResource(QStringLiteral("/rvdesktop/restovo.txt"), resource);
    rvUtils->Instalacao.ServerSystemUpdateUrl = m_server->url(QStringLiteral("/rvdesktop/restovo.txt"));
    // No answer is queued, as a successful check opens no dialog.
    ModalAnswerer answers; // a failure would show a message
    measure(
        [] { UpdateAvailability::IsUpdateAvaliable(*rvUtils, rvUtils->Instalacao, rvUtils->Atualizacao); }, minimumMs);
    QVERIFY(rvUtils->Atualizacao.UpdateAllreadyCheckedOnThisSession);
}

void TestResponsiveness::telemetry_data()
{
    QTest::addColumn<bool>("stalls");
    QTest::newRow("fast refusal") << false;
    QTest::newRow("stalled server") << true;
}

void TestResponsiveness::telemetry()
{
    QFETCH(bool, stalls);
    Resource r;
    // The refusing server answers 500 at once. The stalling one promises 4096 bytes with status
    // 200 and falls silent after 10, so the request lasts until the total time limit of 900 ms set
    // below, which is why at least 700 ms are expected.
    r.status = stalls ? 200 : 500;
    r.patternSize = 4096;
    r.stallAfter = stalls ? 10 : -1;
    m_server->setResource(QStringLiteral("/webserver/restovows.dll/soap/IDmRestovo"), r);
    AppSettings::setValue(QStringLiteral("telemetry/host"), m_server->url(QString()));
    AppSettings::setValue(QStringLiteral("telemetry/totalTimeoutMs"), 900);
    measure([] { Log->SendLogRest(); }, stalls ? 700 : 0);
    // Neither a refusal nor a time-out may mark the log as sent.
    QVERIFY(!Log->LogAlreadySent);
}

void TestResponsiveness::pictureCache_data()
{
    addServerRows();
}

void TestResponsiveness::pictureCache()
{
    QFETCH(Resource, resource);
    QFETCH(qint64, minimumMs);
    m_server->setResource(QStringLiteral("/img/media/tab.png"), resource);
    // The list of links is set directly, which leaves the catalogue and the choice of missing
    // pictures out of the measurement.
    FormCacheImgs->aprodutosurl = {m_server->url(QStringLiteral("/img/media/tab.png"))};
    measure([] { FormCacheImgs->ShowModal(); }, minimumMs);
    QVERIFY(QFile::exists(rvUtils->Instalacao.ImgDir + QStringLiteral("tab.png")));
}

void TestResponsiveness::download_data()
{
    addServerRows(10);
}

void TestResponsiveness::download()
{
    QFETCH(Resource, resource);
    QFETCH(qint64, minimumMs);
    Platform::setClock(std::make_unique<ScaledClock>(20));
    m_server->setResource(QStringLiteral("/fw.zip"), resource);
    DownloadMultiThread->UrlPassada = m_server->url(QStringLiteral("/fw.zip"));
    DownloadMultiThread->filename = rvUtils->Instalacao.ISODir + QStringLiteral("fw.zip");
    // A transfer that never ends would keep the modal screen open forever; after a real minute it
    // is rejected and the test fails instead of hanging. The form is the timer's context, so the
    // call is dropped if the form is destroyed first.
    QTimer::singleShot(60000, DownloadMultiThread, [] { DownloadMultiThread->reject(); });
    measure([] { DownloadMultiThread->ShowModal(); }, minimumMs);
    QVERIFY(rvUtils->Servico.DownloadExecutadoComSucesso);
}

void TestResponsiveness::md5()
{
    // Zeros read from a sparse file: the digest costs time, the disk does not.
    const QString path = rvUtils->Instalacao.ISODir + QStringLiteral("big.bin");
    QDir().mkpath(rvUtils->Instalacao.ISODir);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(384) * 1024 * 1024));
    f.close();
    FormCheckMd5FromUrl->FileName = path;
    FormCheckMd5FromUrl->Md5 = QStringLiteral("00000000000000000000000000000000");
    Platform::setClock(std::make_unique<ScaledClock>(50));
    // The faster clock shortens the program's own waits but not the hashing of 384 MiB, so 300 ms
    // of real work can still be expected.
    measure([] { FormCheckMd5FromUrl->ShowModal(); }, 300);
    QVERIFY(!rvUtils->Servico.IsMd5FileOk);
}

void TestResponsiveness::unpack()
{
    QDir().mkpath(rvUtils->Instalacao.ISODir);
    ZipWriter zip;
    // 24 members of 8 MiB make 192 MiB to write. Each is filled with one letter, from a to x.
    for (int i = 0; i < 24; ++i)
        zip.addFile(QStringLiteral("part%1.bin").arg(i), QByteArray(8 * 1024 * 1024, char('a' + i)));
    QVERIFY(zip.save(rvUtils->Instalacao.ISODir + QStringLiteral("fw.zip")));
    // The link ends in the name under which the archive was saved in ISODir just above.
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/fw.zip");
    Platform::setClock(std::make_unique<ScaledClock>(50));
    measure([] { FormDescompactaFirmwares->ShowModal(); }, 150);
    // part23.bin is the last member added, so its presence shows that unpacking got through to the
    // end of the archive.
    QVERIFY(QFile::exists(rvUtils->Servico.ItemIsoPlace + QStringLiteral("part23.bin")));
}

// Naming the pendrive waits for diskpart, a program of its own: the window
// turns while it runs, between the once-a-second checks.
void TestResponsiveness::externalProgram()
{
#ifdef Q_OS_WIN
    QSKIP("the diskpart stand-in here is a shell script");
#else
    Platform::setShell(std::make_unique<LinuxShell>());
    // Four times faster, a check once a second in program time comes round every 250 ms of real
    // time.
    Platform::setClock(std::make_unique<ScaledClock>(4));
    const QString work = rvUtils->Instalacao.ExecPath;
    // The script records its arguments and then sleeps for 1.5 real seconds, which the clock does
    // not shorten. That is what the minimum of 1000 ms relies on.
    QVERIFY(TestFiles::writeScript(
        QDir(work).filePath(QStringLiteral("diskpart.exe")), "echo \"$@\" > diskpart.args\nsleep 1.5\nexit 0\n"));
    measure(
        [] {
            // A failing QVERIFY leaves just this lambda; measure goes on and the test is still
            // marked as failed.
            QVERIFY(MediaVolumes::SetLabel(
                *rvUtils, rvUtils->Instalacao, QStringLiteral("/media/pen/"), QStringLiteral("WINPE")));
        },
        1000);
    QVERIFY2(TestFiles::readFile(QDir(work).filePath(QStringLiteral("diskpart.args"))).contains("WINPE"),
        "diskpart did not run");
#endif
}

QTEST_MAIN(TestResponsiveness)
#include "tst_responsiveness.moc"
