/*
 * Checks the running server from the client side, over HTTP, through files it records and through
 * the exit codes of child programs. One server, one database connection and one temporary folder
 * are set up before the first test and shared by all of them. URLs and digests come from the
 * catalogue in the working folder or from AppSettings, and are then fetched either in this process
 * or by the restovo-diag program. Qt Test runs the slots in declaration order, and the update
 * tests need that: the check that finds nothing to offer comes before the one that publishes a
 * newer program and then puts the earlier state back.
 */
#include "platform/Http.h"
#include "protocol/IDmRestovo.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "transfers/UpdateAvailability.h"
#include "support/StandInProcess.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "transfers/ToolPackageRules.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The maker-server stand-in as the program meets it: the demo catalogue's
// packages, the tool packages, pictures, telemetry and the update manifest,
// served by nginx and spyne started through scripts/standin.sh.
class TestStandIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void settingsPointAtTheStandIn();
    void everyCataloguePackageDownloadsAndMatchesItsDigest_data();
    void everyCataloguePackageDownloadsAndMatchesItsDigest();
    void toolPackagesHoldRunnableSimulatedTools_data();
    void toolPackagesHoldRunnableSimulatedTools();
    void picturesAreServedInBothForms();
    void videosAndManualsAnswer();
    void telemetryCallIsRecordedWithAll27Arguments();
    void updateCheckFindsTheManifestAndOffersNothing();
    void publishedNewerProgramIsOffered();
    void takenPortIsReported();

private:
    // An exitCode of -1 stands for every run without a usable code: not started, timed out or
    // crashed. A test that expects 0 or 2 therefore fails on all three.
    struct Result {
        int exitCode = -1;
        QString out;
    };
    Result run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60000);
    QString diag() const { return StandInProcess::binaryDir() + QStringLiteral("/tools/restovo-diag/restovo-diag"); }
    // Rewrites the catalogue and served files under the running server; newer adds the switch that
    // publishes a newer program.
    Result generate(bool newer);

    std::unique_ptr<TestPlatform> m_platform;
    // Must go before m_platform, whose working folder is its home, and before m_dir, which holds
    // its own folder. Members are destroyed in reverse order, so m_dir would go first if
    // cleanupTestCase did not reset this pointer.
    std::unique_ptr<StandInProcess> m_standIn;
    QTemporaryDir m_dir;
    QString m_home;
};

// Blocks until the program ends or timeoutMs passes. On a timeout it still returns what was
// printed so far, so the failure message of the calling test can show it.
TestStandIn::Result TestStandIn::run(
    const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // One stream for both outputs: callers search out for error texts without knowing which
    // channel the program wrote them to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // kill() only asks for the end; this second wait collects the process, so that p is not
        // destroyed while it still runs.
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAll())};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

void TestStandIn::initTestCase()
{
    Http::globalInit();
    m_platform = std::make_unique<TestPlatform>();
    // The program's own settings file: restovo.ini in the working folder.
    m_platform->environment->variables.remove(QStringLiteral("RESTOVO_SETTINGS"));
    // Later paths are built by appending "/name" to this, so it is cleaned once here.
    m_home = QDir::cleanPath(m_platform->workingFolder());
    m_standIn = std::make_unique<StandInProcess>(m_home, m_dir.filePath(QStringLiteral("standin")));
    QVERIFY2(m_standIn->start(), qPrintable(m_standIn->error()));
    // The base ends in the port, with no slash after it. Tests append paths that start with a
    // slash, and takenPortIsReported reads the port from behind the last colon.
    QVERIFY(m_standIn->base().startsWith(QLatin1String("http://127.0.0.1:")));
    // A named connection: the tests look it up by this name, and the default connection stays
    // free. The file is opened as SQLite although it ends in .mdb.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("standin-catalogue"));
    db.setDatabaseName(m_home + QStringLiteral("/restovo.mdb"));
    QVERIFY(db.open());
}

void TestStandIn::cleanupTestCase()
{
    // The false argument keeps the lookup from opening the connection again. The handle is a
    // temporary that dies with this statement, which matters because removeDatabase warns about a
    // connection still in use while a handle exists.
    QSqlDatabase::database(QStringLiteral("standin-catalogue"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("standin-catalogue"));
    m_standIn.reset();
    m_platform.reset();
}

// The empty default makes a missing key fail the comparison. Note the two shapes: toolServer is
// the bare base, while altToolServer already holds its path and final slash.
// toolPackagesHoldRunnableSimulatedTools relies on this difference when it joins a file name to
// them.
void TestStandIn::settingsPointAtTheStandIn()
{
    const QString base = m_standIn->base();
    QCOMPARE(AppSettings::text(AppSettings::Keys::toolServer, QString()), base);
    QCOMPARE(AppSettings::text(AppSettings::Keys::updateServer, QString()), base);
    QCOMPARE(AppSettings::text(AppSettings::Keys::altToolServer, QString()), base + QStringLiteral("/rvdesktop/"));
    QCOMPARE(IDmRestovo::endpointFromSettings(), base + QStringLiteral("/webserver/restovows.dll/soap/IDmRestovo"));
}

// Makes one row for each record of three tables. The queries must keep the same column order,
// since only position 1 (address) and position 2 (digest) are read.
void TestStandIn::everyCataloguePackageDownloadsAndMatchesItsDigest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("md5");
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("standin-catalogue")));
    for (const char *sql : {"SELECT CodProd, Link_ISO, Md5 FROM produtos",
             "SELECT IdProduto, Url, Md5 FROM DownloadAux", "SELECT codProd, url, md5 FROM customization"}) {
        QVERIFY(q.exec(QString::fromLatin1(sql)));
        // Rows are named by the last two parts of the address: ".../a/b/c.iso" becomes "b/c.iso",
        // enough to tell apart equal file names in different folders.
        while (q.next())
            QTest::newRow(qPrintable(q.value(1).toString().section(QLatin1Char('/'), -2)))
                << q.value(1).toString() << q.value(2).toString();
    }
}

void TestStandIn::everyCataloguePackageDownloadsAndMatchesItsDigest()
{
    QFETCH(QString, url);
    QFETCH(QString, md5);
    // Keeps the test from downloading from another host. The slash belongs to the check: without
    // it, a base ending in :80 would also accept an address on :8080.
    QVERIFY2(url.startsWith(m_standIn->base() + QLatin1Char('/')), qPrintable(url));
    QCOMPARE(md5, md5.toUpper()); // a lower-case digest never matches the program's
    const QString target = m_dir.filePath(QStringLiteral("Iso/") + url.section(QLatin1Char('/'), -1));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the child a home under m_dir, apart from the working folder the server was set up
    // with.
    env.insert(QStringLiteral("RESTOVO_HOME"), m_dir.filePath(QStringLiteral("diag")));
    const Result download = run(diag(), {QStringLiteral("download"), url, target}, env);
    QVERIFY2(download.exitCode == 0, qPrintable(download.out));
    const Result digest = run(diag(), {QStringLiteral("md5"), target}, env);
    QCOMPARE(digest.exitCode, 0);
    // The digest is the first word of the output, up to the first space. The comparison is
    // case-sensitive, which is why the upper-case check above comes first.
    QCOMPARE(digest.out.section(QLatin1Char(' '), 0, 0), md5);
}

// Lists, for each burn mode, the files its package must hold. The first entry has to be an .exe,
// because the test runs tools.first(); other kinds of file are only checked for presence.
void TestStandIn::toolPackagesHoldRunnableSimulatedTools_data()
{
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<QStringList>("tools");
    const QStringList mtk{QStringLiteral("flash_tool.exe"), QStringLiteral("MTK_AllInOne_DA.bin")};
    const QStringList sprd{QStringLiteral("CmdDloader.exe"), QStringLiteral("UpgradeDownload.exe")};
    QTest::newRow("0 allwinner") << 0 << QStringList{QStringLiteral("LiveConsole.exe")};
    QTest::newRow("1 rockchip") << 1 << QStringList{QStringLiteral("act.exe")};
    QTest::newRow("2 mediatek SpDT") << 2 << QStringList{QStringLiteral("SpDT.exe")};
    QTest::newRow("4 intel cflasher") << 4 << QStringList{QStringLiteral("cflasher.exe")};
    QTest::newRow("6 spreadtrum") << 6 << sprd;
    QTest::newRow("7 mediatek") << 7 << mtk;
    QTest::newRow("8 intel DownloadTool") << 8 << QStringList{QStringLiteral("DownloadTool.exe")};
    QTest::newRow("9 qualcomm") << 9
                                << QStringList{QStringLiteral("QSaharaServer.exe"), QStringLiteral("fh_loader.exe")};
    QTest::newRow("11 allwinner") << 11 << QStringList{QStringLiteral("LiveConsole.exe")};
    QTest::newRow("12 spreadtrum V2 (asked in lower case)") << 12 << sprd;
    QTest::newRow("13 mediatek") << 13 << mtk;
    QTest::newRow("14 spreadtrum") << 14 << sprd;
    QTest::newRow("16 mediatek") << 16 << mtk;
}

void TestStandIn::toolPackagesHoldRunnableSimulatedTools()
{
    QFETCH(int, burnMode);
    QFETCH(QStringList, tools);
    // The address the program asks for: its server by the burn-mode rules, the whole address in lower case.
    const QString server = ToolPackageRules::usesAltServer(BurnModeProfile::of(burnMode), QString(), {})
        ? AppSettings::text(AppSettings::Keys::altToolServer, QString())
        : AppSettings::text(AppSettings::Keys::toolServer, QString()) + QStringLiteral("/restovo/sistema/");
    const QString name = ToolPackageRules::downloadName(BurnModeProfile::of(burnMode), true, QString());
    const QString url = ToolPackageRules::requestAddress(server + name);
    // The package keeps the name as downloadName gives it, while only the requested address is
    // lowered. The underscore lets the package file and its folder of the same name sit side by
    // side.
    const QString package = m_dir.filePath(QStringLiteral("Rewriters/") + name);
    const QString folder = m_dir.filePath(QStringLiteral("Rewriters/_") + name);
    // Also creates Rewriters itself, which has to exist before the package is written into it.
    QDir().mkpath(folder);
    const Result fetched = run(diag(), {QStringLiteral("fetch"), url, package});
    QVERIFY2(fetched.exitCode == 0, qPrintable(url + QLatin1Char(' ') + fetched.out));
    const Result unpacked = run(diag(), {QStringLiteral("unpack"), package, folder});
    QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.out));
    // Leaves out the .bin, which the *.exe listing cannot return. Sorting matches the order of
    // QDir::Name: both put capitals first, so QSaharaServer.exe stands before fh_loader.exe.
    QStringList expectedTools = tools.filter(QStringLiteral(".exe"));
    expectedTools.sort();
    QCOMPARE(
        QDir(folder).entryList({QStringLiteral("*.exe")}, QDir::Files, QDir::Name), expectedTools); // and no other tool
    for (const QString &tool : tools) {
        const QFileInfo f(folder + QLatin1Char('/') + tool);
        QVERIFY2(f.isFile(), qPrintable(tool));
        // The package has to carry the execute permission through packing and unpacking, or the
        // run below could not start the tool.
        if (tool.endsWith(QLatin1String(".exe")))
            QVERIFY2(f.isExecutable(), qPrintable(tool));
    }
    // A simulated tool runs and refuses a command line of no flow.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESTOVO_LAB_ROOT"), m_dir.filePath(QStringLiteral("lab")));
    const Result refused = run(folder + QLatin1Char('/') + tools.first(), {QStringLiteral("--nada")}, env);
    // Exit code 2 is the tool's own refusal. A tool that could not start would give -1 from run().
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.out.contains(QStringLiteral("linha de comando inválida")), qPrintable(refused.out));
}

// Each distinct picture link is requested twice, as stored under /alta/ and with that part
// replaced by /media/.
void TestStandIn::picturesAreServedInBothForms()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("standin-catalogue")));
    QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT Link_img FROM produtos")));
    int links = 0;
    while (q.next()) {
        const QString alta = q.value(0).toString();
        QVERIFY2(alta.contains(QLatin1String("/alta/")), qPrintable(alta));
        // replace() changes the string it is called on, so it works on a copy and alta keeps its
        // own form.
        for (const QString &url : {alta, QString(alta).replace(QStringLiteral("/alta/"), QStringLiteral("/media/"))}) {
            Http::Request r;
            r.url = url;
            const Http::Response answer = Http::perform(r);
            QVERIFY2(answer.ok(), qPrintable(url));
            // A good status is not enough: the body must decode as an image, so a text page sent
            // in its place fails here.
            QVERIFY2(!QImage::fromData(answer.body).isNull(), qPrintable(url));
        }
        ++links;
    }
    // Without this count an empty table would pass, as the loop would check nothing.
    QVERIFY(links >= 10);
}

void TestStandIn::videosAndManualsAnswer()
{
    for (const QString &path :
        {QStringLiteral("/videos/Auto_flash_smart.mp4"), QStringLiteral("/videos/Auto_flah_tablet.mp4"),
            QStringLiteral("/restovo/manuais/atualizacaotelasRV.pdf")}) {
        Http::Request r;
        r.url = m_standIn->base() + path;
        // HEAD brings the headers without the body, so the size is judged from contentLength and
        // no video is transferred.
        r.method = "HEAD";
        const Http::Response answer = Http::perform(r);
        QVERIFY2(answer.ok() && answer.contentLength > 0, qPrintable(path));
    }
}

// Sends 26 values and expects 27 in the record, since the client puts its key in front. Each value
// holds its parameter's name and number, so two swapped arguments show, and its accented letters
// show a broken encoding.
void TestStandIn::telemetryCallIsRecordedWithAll27Arguments()
{
    QStringList sent;
    // Starts at 1 because position 0 is the key, which the caller does not pass. With 27 names, i
    // runs from 1 to 26.
    for (int i = 1; i < IDmRestovo::systemLogParameterNames().size(); ++i)
        sent << QStringLiteral("%1 ação nº %2").arg(IDmRestovo::systemLogParameterNames().at(i)).arg(i);
    QCOMPARE(sent.size(), 26);
    IDmRestovo client; // the address from the settings the stand-in wrote
    const IDmRestovo::CallResult r = client.RegisterSystemLog(sent);
    QVERIFY2(r.answered && r.value, qPrintable(r.error));

    // The record holds one JSON object per line, and the newest call is the last. trimmed() drops
    // the final line break, which would otherwise make the last piece empty.
    const QList<QByteArray> lines = TestFiles::readFile(m_standIn->telemetryRecord()).trimmed().split('\n');
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    QCOMPARE(last.value(QStringLiteral("operation")).toString(), QStringLiteral("RegisterSystemLog"));
    const QJsonArray args = last.value(QStringLiteral("args")).toArray();
    QCOMPARE(args.size(), 27);
    QCOMPARE(args.at(0).toString(), IDmRestovo::authKey());
    // Shifted by one for the key: sent[0] is expected at args[1] and sent[25] at args[26].
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(args.at(i + 1).toString(), sent.at(i));
}

// Uses the same home, base address and served folder as the running server, so its next answers
// come from the new files without a restart.
TestStandIn::Result TestStandIn::generate(bool newer)
{
    QStringList args{
        m_home, QStringLiteral("--base"), m_standIn->base(), QStringLiteral("--conteudo"), m_standIn->servedRoot()};
    if (newer)
        args << QStringLiteral("--nova-versao");
    return run(
        StandInProcess::binaryDir() + QStringLiteral("/tools/restovo-demo-catalogue/restovo-demo-catalogue"), args);
}

void TestStandIn::updateCheckFindsTheManifestAndOffersNothing()
{
    TrvUtils u;
    QCOMPARE(u.Instalacao.ServerSystemUpdateUrl, m_standIn->base() + QStringLiteral("/rvdesktop/restovo.txt"));
    QVERIFY(!UpdateAvailability::IsUpdateAvaliable(u, u.Instalacao, u.Atualizacao));
    QCOMPARE(u.Atualizacao.acontador, 0);
    // the manifest was fetched (a failed request also answers false, without it)
    const QByteArray manifest = TestFiles::readFile(m_home + QStringLiteral("/restovo.dat"));
    QVERIFY(manifest.contains("[Updates]"));
    QVERIFY(manifest.contains("restovo.bak="));
    QVERIFY(!manifest.contains("HaveUpdate"));
}

void TestStandIn::publishedNewerProgramIsOffered()
{
    const Result newer = generate(true);
    QVERIFY2(newer.exitCode == 0, qPrintable(newer.out));
    {
        // A new TrvUtils for each check, because the check writes its result into u.Atualizacao.
        // The inner scope ends this one before the earlier state is generated.
        TrvUtils u;
        QVERIFY(UpdateAvailability::IsUpdateAvaliable(u, u.Instalacao, u.Atualizacao));
        QCOMPARE(u.Atualizacao.AfilaAtualizacao, QStringList{QStringLiteral("restovo.bak")});
    }
    // Puts back the state without a newer program, then checks that the offer is gone too: the
    // result has to follow the manifest served now.
    const Result back = generate(false);
    QVERIFY2(back.exitCode == 0, qPrintable(back.out));
    TrvUtils u;
    QVERIFY(!UpdateAvailability::IsUpdateAvaliable(u, u.Instalacao, u.Atualizacao));
}

void TestStandIn::takenPortIsReported()
{
    const int port = m_standIn->base().section(QLatin1Char(':'), -1).toInt();
    StandInProcess second(m_dir.filePath(QStringLiteral("home2")), m_dir.filePath(QStringLiteral("standin2")));
    QProcess p;
    // The second object only supplies an environment with its own folders and the port already in
    // use. The script is started directly so that its exit code and its two output channels can be
    // checked separately.
    p.setProcessEnvironment(second.environment(port));
    p.start(QStringLiteral("/bin/bash"), {StandInProcess::script()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(p.readAllStandardOutput(), QByteArray()); // no base URL for a stand-in that did not start
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("porta %1 já está em uso").arg(port)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("RESTOVO_STANDIN_PORT")), qPrintable(err));
}

QTEST_MAIN(TestStandIn)
#include "tst_standin.moc"
