/*
 * Drives TDownloader and the two UrlOperations checks against a LoopbackHttpServer, which serves
 * prepared Resource values and records the requests it gets. Around each test and each data row,
 * init builds a fresh TestPlatform, whose folder takes the downloads, and a fresh server, and
 * cleanup drops both. A test registers its resources first, then makes the call, and last compares
 * the return value, the files on disk and the recorded hits. Methods ending in _data fill the
 * table of rows for the test of the same name.
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestPlatform.h"
#include "platform/Http.h"
#include "transfers/Md5Digest.h"
#include "platform/AppSettings.h"
#include "transfers/TDownloader.h"
#include "transfers/TransferTimeouts.h"
#include "transfers/UrlOperations.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using Resource = LoopbackHttpServer::Resource;

// The simple downloader and the URL checks against a real server on 127.0.0.1.
class TestSimpleDownloader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first init, so the HTTP set-up is done before a request
    // is made.
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();
    void writesTheBodyOfA200();
    void progressTexts();
    void bodyReachesTheDiskAsItArrives();
    void failedDownloadLeavesNoFile_data();
    void failedDownloadLeavesNoFile();
    void refusedConnectionFails();
    void tricklingServerFails();
    void fetchToolPrintsTheReason();
    void checkUrl_data();
    void checkUrl();
    void checkUrlAsksForAFreshAnswer();
    void checkFileOnlineExists_data();
    void checkFileOnlineExists();
    void checkFileOnlineExistsSendsBlanksEncoded();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
    // Path inside the current test's own folder; usable only between init and cleanup, while
    // m_platform is set.
    QString file(const QString &name) const { return m_platform->dir.filePath(name); }
};

// Bytes of the files this process holds open in `folder`, named or not yet
// (an unnamed temporary file shows as "folder/#inode (deleted)").
static qint64 bytesOpenIn(const QString &folder)
{
    // Walks the links in /proc/self/fd and adds up the sizes of those that point into the folder.
    // The canonical path is needed because the links show resolved paths, and the closing slash
    // keeps a sibling such as "downloads2" from matching "downloads". The folder has to exist,
    // since canonicalFilePath is empty otherwise. The size is taken through the descriptor's link,
    // which works even for a file that has no name.
    qint64 sum = 0;
    const QString canonical = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    for (const QFileInfo &fd :
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fd.filePath()).startsWith(canonical))
            sum += QFileInfo(fd.filePath()).size();
    }
    return sum;
}

// Builds a resource with a fixed body; tests that need a generated body, a slow server or a broken
// transfer fill in a Resource themselves.
static Resource body(const QByteArray &b, int status = 200)
{
    Resource r;
    r.body = b;
    r.status = status;
    return r;
}

void TestSimpleDownloader::init()
{
    // A new server for each test and row starts with no recorded hits, which the exact hit counts
    // below depend on.
    m_platform = std::make_unique<TestPlatform>();
    m_server = std::make_unique<LoopbackHttpServer>();
}

void TestSimpleDownloader::cleanup()
{
    m_server.reset();
    m_platform.reset();
}

void TestSimpleDownloader::writesTheBodyOfA200()
{
    Resource r;
    // The server generates this body from its size; patternBytes(0, 300000) yields the same bytes
    // for the comparison.
    r.patternSize = 300000;
    m_server->setResource(QStringLiteral("/tools/MTK.zip"), r);
    TDownloader d;
    int errors = 0;
    d.OnError = [&](TDownloader *) { ++errors; };
    const QString target = file(QStringLiteral("MTK.zip"));
    QVERIFY(d.Download(m_server->url(QStringLiteral("/tools/MTK.zip")), target));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), LoopbackHttpServer::patternBytes(0, 300000));
    QCOMPARE(errors, 0);
    const auto hits = m_server->hits();
    // One hit shows that a download that succeeds is not asked for twice.
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].method, QByteArray("GET"));
    QCOMPARE(hits[0].userAgent, TDownloader::userAgent().toUtf8());
}

void TestSimpleDownloader::progressTexts()
{
    // 5000 / 1024 is about 4.9, which the texts below show as 5, with "kb" in the status and "Kb"
    // in TamanhoArquivoBaixando.
    m_server->setResource(QStringLiteral("/p.png"), body(QByteArray(5000, 'x')));
    TDownloader d;
    QStringList statuses;
    QList<qint64> progress;
    // Status and progress are sampled in the same call, so both lists run in step with the
    // reports.
    d.OnProgress = [&](TDownloader *dl) {
        statuses << dl->Status();
        progress << dl->Progress();
    };
    const QString target = file(QStringLiteral("p.png"));
    QVERIFY(d.Download(m_server->url(QStringLiteral("/p.png")), target));
    QCOMPARE(statuses.first(), QStringLiteral("Baixando ") + target);
    QVERIFY2(statuses.contains(QStringLiteral("Baixando %1 5kb de 5kb").arg(target)), qPrintable(statuses.join('\n')));
    QCOMPARE(statuses.last(), QStringLiteral("Download concluído: ") + target);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), 100);
    // Progress may repeat a value between reports but must not fall back.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(d.TamanhoArquivoBaixando(), QStringLiteral("5Kb"));
}

void TestSimpleDownloader::bodyReachesTheDiskAsItArrives()
{
#ifdef Q_OS_WIN
    QSKIP("the open files are read from /proc");
#endif
    Resource r;
    r.patternSize = 600000;
    // 600000 bytes at 600000 bytes a second take about a second, long enough for progress reports
    // to come while the body is still on its way.
    r.bytesPerSecond = 600000;
    m_server->setResource(QStringLiteral("/big.zip"), r);
    const QString folder = file(QStringLiteral("downloads"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/big.zip");
    TDownloader d;
    qint64 onDiskMidway = 0;
    bool targetSeenMidway = false;
    d.OnProgress = [&](TDownloader *dl) {
        // Takes its sample between 40 and 90 percent and stops after the first one that finds
        // bytes on disk. At 40 percent 240000 bytes have arrived, so the 200000 asked for below
        // leaves room for 40000 not yet written out.
        if (dl->Progress() < 40 || dl->Progress() > 90 || onDiskMidway > 0)
            return;
        targetSeenMidway = QFile::exists(target);
        onDiskMidway = bytesOpenIn(folder);
    };
    QVERIFY(d.Download(m_server->url(QStringLiteral("/big.zip")), target));
    // Half way through, the bytes so far are on disk in the download's
    // folder, but not yet under the file's own name.
    QVERIFY2(onDiskMidway >= 200000, qPrintable(QString::number(onDiskMidway)));
    QVERIFY(!targetSeenMidway);
    // Once Download has returned, the complete file stands under its own name.
    QCOMPARE(Md5Digest::ofFile(target).digest, LoopbackHttpServer::patternMd5(600000));
}

void TestSimpleDownloader::failedDownloadLeavesNoFile_data()
{
    QTest::addColumn<Resource>("resource");
    // The reason is a fragment looked for inside UltimoErro, so a row need not repeat the whole
    // message.
    QTest::addColumn<QString>("reason");
    QTest::newRow("404") << body("not here", 404) << "o servidor respondeu 404";
    QTest::newRow("500") << body("oops", 500) << "o servidor respondeu 500";
    QTest::newRow("empty 200") << body({}) << "sem conteúdo";
    Resource redirect = body({}, 302);
    // The target of the redirect does exist in the test, so the failure can only come from not
    // following it.
    redirect.headers = {{"Location", "/elsewhere"}};
    QTest::newRow("redirect is not followed") << redirect << "respondeu 302";
    Resource dropped;
    dropped.patternSize = 100000;
    // The server promises 100000 bytes and cuts the connection after 5000; the next row goes
    // silent at the same point but stays connected.
    dropped.dropAfter = 5000;
    QTest::newRow("connection dropped mid-body") << dropped << "conexão caiu";
    Resource stalled;
    stalled.patternSize = 100000;
    stalled.stallAfter = 5000;
    // The "1 s" comes from the StallTimeoutMs of 1000 set in the test; the two have to change
    // together.
    QTest::newRow("stalled mid-body") << stalled << "nenhum dado recebido do servidor por 1 s";
    Resource bigHeader;
    bigHeader.patternSize = 1000;
    bigHeader.headerPadding = 200 * 1024;
    QTest::newRow("oversized header") << bigHeader << "cabeçalho da resposta do servidor é grande demais";
}

void TestSimpleDownloader::failedDownloadLeavesNoFile()
{
    QFETCH(Resource, resource);
    QFETCH(QString, reason);
    m_server->setResource(QStringLiteral("/f.zip"), resource);
    m_server->setResource(QStringLiteral("/elsewhere"), body("payload"));
    const QString target = file(QStringLiteral("f.zip"));
    {
        QFile old(target);
        // An older copy is put in place first: a failed download must leave no file under the
        // target name, not even the one that was there before.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
    }
    TDownloader d;
    d.StallTimeoutMs = 1000;
    int errors = 0;
    d.OnError = [&](TDownloader *) { ++errors; };
    QVERIFY(!d.Download(m_server->url(QStringLiteral("/f.zip")), target));
    QVERIFY(!QFile::exists(target));
    // The wildcard also catches names that begin with f.zip and carry a suffix, such as a partial
    // file beside the target.
    QCOMPARE(QDir(m_platform->dir.path()).entryList({QStringLiteral("f.zip*")}, QDir::Files),
        QStringList()); // nothing half written
    // Two requests but one OnError: the error is reported once for the whole download, not for
    // each attempt.
    QCOMPARE(errors, 1);
    QCOMPARE(m_server->hits("/f.zip").size(), 2);
    QCOMPARE(m_server->hits("/elsewhere").size(), 0);
    QVERIFY2(d.UltimoErro().contains(reason), qPrintable(d.UltimoErro()));
}

void TestSimpleDownloader::fetchToolPrintsTheReason()
{
    const QString diag =
        qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/restovo-diag/restovo-diag");
    // The tool is a separate program, so its absence skips the test instead of failing it.
    if (!QFile::exists(diag))
        QSKIP("restovo-diag is not built");
    QProcess p;
    // No resource is registered for /gone.zip, which is how the 404 in the expected output comes
    // about.
    p.start(
        diag, {QStringLiteral("fetch"), m_server->url(QStringLiteral("/gone.zip")), file(QStringLiteral("gone.zip"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("nada gravado: o servidor respondeu 404")), qPrintable(out));
}

void TestSimpleDownloader::tricklingServerFails()
{
    // A body that keeps coming, a few hundred bytes a second: never silent
    // long enough for the stall limit, far below the lowest speed.
    Resource r;
    // At 800 bytes a second the 96000 bytes would take 120 s, so the 30 s window runs out long
    // before the body ends. With the retry this test takes about a minute.
    r.patternSize = 96000;
    r.bytesPerSecond = 800;
    m_server->setResource(QStringLiteral("/tools/MTK.zip"), r);
    // Both settings must be stored before the TDownloader is created, as its fields are expected
    // to hold them straight after construction. The window is set in seconds and held in
    // milliseconds: 30 becomes 30000.
    AppSettings::setValue(TransferTimeouts::LowSpeedSetting, 4096);
    AppSettings::setValue(TransferTimeouts::LowSpeedWindowSetting, 30);
    TDownloader d;
    QCOMPARE(d.LowSpeedBytesPerSecond, qint64(4096));
    QCOMPARE(d.LowSpeedWindowMs, 30000);
    int errors = 0;
    d.OnError = [&](TDownloader *) { ++errors; };
    const QString target = file(QStringLiteral("MTK.zip"));
    QVERIFY(!d.Download(m_server->url(QStringLiteral("/tools/MTK.zip")), target));
    QCOMPARE(errors, 1);
    QCOMPARE(d.UltimoErro(), QStringLiteral("o servidor enviou menos de 4096 bytes por segundo durante 30 s"));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(m_server->hits().size(), 2); // the retry, no more
}

void TestSimpleDownloader::refusedConnectionFails()
{
    // The URL is taken while the server still exists, since m_server is null after the reset.
    const QString url = m_server->url(QStringLiteral("/x.zip"));
    m_server.reset(); // nobody listens on that port any more
    TDownloader d;
    QVERIFY(!d.Download(url, file(QStringLiteral("x.zip"))));
    QCOMPARE(d.Progress(), 0);
    QVERIFY(!QFile::exists(file(QStringLiteral("x.zip"))));
}

void TestSimpleDownloader::checkUrl_data()
{
    QTest::addColumn<Resource>("resource");
    QTest::addColumn<bool>("answers");
    QTest::newRow("200") << body("ok") << true;
    // The two redirect codes part ways when no Location is given: a 302 counts as an answer, a 301
    // does not. With a Location, the status of the place pointed to decides.
    QTest::newRow("302 without a place") << body({}, 302) << true;
    Resource toGood = body({}, 302);
    toGood.headers = {{"Location", "/good"}};
    QTest::newRow("302 to a 200") << toGood << true;
    Resource toMissing = body({}, 301);
    toMissing.headers = {{"Location", "/missing"}};
    QTest::newRow("301 to a 404") << toMissing << false;
    QTest::newRow("301 without a place") << body({}, 301) << false;
    QTest::newRow("404") << body("no", 404) << false;
    QTest::newRow("500") << body("no", 500) << false;
    Resource big;
    // 50 MiB at 1 MiB a second: reading the body to its end would take some 50 s.
    big.patternSize = 50 << 20;
    big.bytesPerSecond = 1 << 20;
    QTest::newRow("200 with a long body is not read") << big << true;
}

void TestSimpleDownloader::checkUrl()
{
    QFETCH(Resource, resource);
    QFETCH(bool, answers);
    m_server->setResource(QStringLiteral("/fw.zip"), resource);
    // /good serves the redirect rows; /missing is left unregistered on purpose, so the row that
    // leads there ends in a 404.
    m_server->setResource(QStringLiteral("/good"), body("ok"));
    QCOMPARE(UrlOperations::CheckUrl(m_server->url(QStringLiteral("/fw.zip"))), answers);
}

void TestSimpleDownloader::checkUrlAsksForAFreshAnswer()
{
    m_server->setResource(QStringLiteral("/fw.zip"), body("ok"));
    // Without a scheme, plain HTTP is tried.
    const QString noScheme = m_server->url(QStringLiteral("/fw.zip")).mid(int(strlen("http://")));
    QVERIFY(UrlOperations::CheckUrl(noScheme));
    const auto hits = m_server->hits("/fw.zip");
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].userAgent, QByteArray("InetURL:/1.0"));
    QCOMPARE(hits[0].headers.value("cache-control"), QByteArray("no-cache"));
    // A secure URL to a plain server does not answer.
    QVERIFY(!UrlOperations::CheckUrl(m_server->url(QStringLiteral("/fw.zip")).replace("http://", "https://")));
}

void TestSimpleDownloader::checkFileOnlineExists_data()
{
    QTest::addColumn<Resource>("resource");
    QTest::addColumn<bool>("exists");
    QTest::newRow("200") << body("ok") << true;
    QTest::newRow("empty 200") << body({}) << true;
    Resource moved = body({}, 302);
    moved.headers = {{"Location", "/good"}};
    // Unlike CheckUrl, this check does not follow the redirect: the row fails although /good would
    // answer with a 200.
    QTest::newRow("redirect counts as missing") << moved << false;
    QTest::newRow("404") << body("no", 404) << false;
}

void TestSimpleDownloader::checkFileOnlineExists()
{
    QFETCH(Resource, resource);
    QFETCH(bool, exists);
    m_server->setResource(QStringLiteral("/a.zip"), resource);
    m_server->setResource(QStringLiteral("/good"), body("ok"));
    QCOMPARE(UrlOperations::CheckFileOnlineExists(m_server->url(QStringLiteral("/a.zip"))), exists);
    const auto hits = m_server->hits("/a.zip");
    QCOMPARE(hits.size(), 1);
    // HEAD asks for the headers alone, so existence is settled without fetching the file.
    QCOMPARE(hits[0].method, QByteArray("HEAD"));
    QVERIFY(hits[0].userAgent.contains("MSIE 9.0"));
    QCOMPARE(m_server->hits("/good").size(), 0);
}

void TestSimpleDownloader::checkFileOnlineExistsSendsBlanksEncoded()
{
    // The resource is registered under the encoded path while the URL asked for holds a plain
    // blank, so the check succeeds only if the blank goes out as %20.
    m_server->setResource(QStringLiteral("/pasta/meu%20arquivo.zip"), body("ok"));
    QVERIFY(UrlOperations::CheckFileOnlineExists(m_server->url(QStringLiteral("/pasta/meu arquivo.zip"))));
    const QString closed = m_server->url(QStringLiteral("/x"));
    m_server.reset();
    QVERIFY(!UrlOperations::CheckFileOnlineExists(closed));
}

// The class is declared in this source file, so the moc output has to be included at its end for
// Q_OBJECT to link.
QTEST_MAIN(TestSimpleDownloader)
#include "tst_simpledownloader.moc"
