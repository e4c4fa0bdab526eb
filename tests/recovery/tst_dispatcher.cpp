/*
 * Runs a recovery from a product in a test catalogue up to the entry point of its flow, with a
 * loopback HTTP server, a test platform and a scaled clock in place of the real surroundings. For
 * each test, init() builds these parts and puts recorders where the flows would start, and
 * cleanup() takes them down again. An end-to-end test serves packages, makes a product the chosen
 * one with choose(), installs the screen handler with answerScreens(), and then calls dispatch(),
 * kickOff() or downloadFirmware(). The handler and the recorders write what happened into member
 * lists, which the test compares together with the protocol codes, the log record, the server's
 * hits and the files on disk. The decision rules are also checked on their own, with data tables
 * and no server traffic.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "recovery/RecoveryDispatcher.h"
#include "transfers/ToolAcquisition.h"
#include "app/ServiceWiring.h"
#include "app/ScreenFactory.h"
#include "catalogue/Tdm.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "recovery/FlowEntryPoints.h"
#include "recovery/RewriteKickOff.h"
#include "shell/TformPrincipal.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "support/OperationLog.h"
#include "support/CatalogueFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestPlatform.h"
#include "support/ZipWriter.h"
#include "transfers/FirmwareAcquisition.h"
#include "transfers/FirmwareUnpackPlan.h"
#include "rewriters/FirmwareFiles.h"
#include "transfers/RemoteSizeProbe.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TFormBaixaInstalaDrivers.h"
#include "transfers/ToolPackageRules.h"
#include "platform/Registry.h"
#include "widgets/ModalScreen.h"
#include "widgets/PictureButton.h"
#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using Resource = LoopbackHttpServer::Resource;
using namespace BurnModeRouting;

namespace {
// The dispatcher and the firmware download on the run's own values.
void dispatch()
{
    // The globals are read at the moment of the call, so whatever a test has put into
    // rvUtils->Servico and rvUtils->Instalacao by then is what the run works with.
    RecoveryDispatcher::IniciaprocessoRegravacao(
        *rvUtils, rvUtils->Servico, rvUtils->Instalacao, rvUtils->Catalogue(), AppTransferScreens());
}

// Enters one stage earlier than dispatch(): the model is recorded and the drivers are dealt with
// before the same dispatcher is reached.
void kickOff()
{
    RewriteKickOff::SetInfoKickRewriterProcess(
        *rvUtils, rvUtils->Servico, rvUtils->Instalacao, rvUtils->Catalogue(), AppTransferScreens());
}

// Runs the firmware step alone and hands back its result, so a test can repeat a download without
// serving a tool package or reaching a flow.
bool downloadFirmware()
{
    return FirmwareAcquisition::BaixarFirmware(
        *rvUtils, rvUtils->Servico, rvUtils->Instalacao, rvUtils->Catalogue(), AppTransferScreens());
}
} // namespace

// The recovery from the chosen product to its flow's first screen: the
// decision tables, the tool-package queue, the firmware download with its
// ends, and the dispatcher end to end against a real HTTP server with real
// ZIP packages.
class TestDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function, once
    // per data row. Rows therefore share no server, catalogue or working folder.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending. Qt
    // Test pairs the two by name, so they have to be renamed together.
    void toolPackages_data();
    void toolPackages();
    void routes_data();
    void routes();
    void isoDirPath_data();
    void isoDirPath();
    void firmwareTitles_data();
    void firmwareTitles();
    void requestAddressAndSafeNames();

    void sizeProbeAsksTheUrlsOwnPortWithoutQuery_data();
    void sizeProbeAsksTheUrlsOwnPortWithoutQuery();
    void queueScreenNumbersItsStepsAndRunsOnce();
    void toolPackageInLowerCaseSavedUnderItsName();
    void toolPackageOfServerSizeIsNotFetchedButExtracted_data();
    void toolPackageOfServerSizeIsNotFetchedButExtracted();

    void allwinnerRunReachesItsFirstScreen();
    void firmwareEnds_data();
    void firmwareEnds();
    void lowerCaseCatalogueDigestKeepsTheDownload();
    void failedDownloadSaysWhyAndEndsWith010();
    void burnMode3EndsSayingThereIsNoTool();
    void linkNamedOutOfTheFirmwareFolderEndsWith010_data();
    void linkNamedOutOfTheFirmwareFolderEndsWith010();
    void displayMediaNeverRecordsRewrite();
    void mediaSearchAgainOrEnd_data();
    void mediaSearchAgainOrEnd();
    void oldWindowsRefusesMediaBeforeAnyDownload();
    void portFlows_data();
    void portFlows();
    void missingEntryLeavesTheWaitingScreen();
    void runEndedDuringTheLinkCheckTakesNoNextStep();
    void kickOffRecordsModelInstallsDriversThenDispatches();

private:
    // File names are appended straight to this path throughout, so it has to end in a separator.
    QString work() const { return m_platform->workingFolder(); }
    // A product of the catalogue becomes the chosen one.
    void choose(
        int id, int mode, const QString &link, const QString &md5, const QList<QPair<QString, QString>> &aux = {});
    // Serves a ZIP package; returns its MD5 (upper case).
    QString serveZip(const QString &path, const QMap<QString, QByteArray> &files);
    // Answers every modal screen: message boxes with OK, the protocol with
    // its exit button, the download screen as `download` says; the working
    // screens close themselves.
    void answerScreens(const QString &download = QStringLiteral("run"));
    QStringList logLines() const;
    // Matches a whole log line, including case and trailing spaces. Use logLines() with
    // startsWith() or contains() where a line carries a variable part.
    bool logHas(const QString &line) const { return logLines().contains(line); }

    // The platform owns the working folder in which the catalogue file lies and outlives the
    // server and the fixture: cleanup() releases the three in the reverse order of their creation.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<CatalogueFixture> m_fixture;
    // Catalogue id of the one product group, created in init() and given to each product that
    // choose() adds.
    int m_group = 0;
    // Object names of the modal screens in the order they were shown. The last entry tells how a
    // run ended, "ShowProtocol" being the protocol at the end of the service.
    QStringList m_screens;
    // Text of the label "mensagem" of each shown screen that has one, in order.
    QStringList m_messages;
    // Heading of the download screen each time it opened, one entry per firmware part that was
    // really downloaded.
    QStringList m_titles;
    // Names of the entry points that were called, in order. An empty list means that no recorder
    // ran.
    QStringList m_entries;
    // The port that the fake port searches report. Left empty, it stands for a search that found
    // nothing.
    QString m_port;
    // How many more times IsAnyBelconnected answers that a device is attached. With 2 it answers
    // yes, yes, no, and goes on answering no as the count falls below zero.
    int m_attachedAnswers = 0;
    int m_yesAnswers = 0; // questions answered yes before the first no
    QString m_downloadScreenText; // the download screen's hint when a message came
};

// toHex() gives lower-case digits. Where a test wants the digest as serveZip() returns it, it adds
// toUpper().
static QString lowerMd5(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

void TestDispatcher::initTestCase()
{
    // Registers the resource set explicitly, which Qt requires when resources are linked in
    // through a static library. The macro has to be used outside any namespace, as it is here.
    Q_INIT_RESOURCE(restovo);
    Http::globalInit();
}

void TestDispatcher::init()
{
    // The platform has to come first: work() and the registry used further down are reached
    // through it.
    m_platform = std::make_unique<TestPlatform>();
    // Program time 50 times faster: the screens' own timers run in milliseconds.
    Platform::setClock(std::make_unique<ScaledClock>(50));
    m_server = std::make_unique<LoopbackHttpServer>();
    // Both tool servers are folders of the same loopback server, so the path of a hit shows which
    // one was chosen: /restovo/sistema/ for the ordinary one, /rvdesktop/ for the alternative. The
    // address is set again for every test because each has a server of its own.
    AppSettings::setValue(AppSettings::Keys::toolServer, m_server->url(QString()));
    AppSettings::setValue(AppSettings::Keys::altToolServer, m_server->url(QStringLiteral("/rvdesktop/")));
    // Product codes that go to the alternative server whatever their burn mode. The codes made by
    // choose(), such as TB10, are not among them, so in the end-to-end tests the burn mode alone
    // decides.
    AppSettings::setValue(AppSettings::Keys::altToolServerModels,
        QStringList{QStringLiteral("ALT01"), QStringLiteral("ALT02"), QStringLiteral("ALT03")});
    m_fixture = std::make_unique<CatalogueFixture>(work() + QStringLiteral("restovo.mdb"));
    m_group = m_fixture->addGroup(QStringLiteral("Tablet Tab 10"));
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    // the drivers are installed unless a test says otherwise
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), true);
    // The screens are created once settings, catalogue and registry are in place, and before a
    // test or the handler uses a screen through its global pointer.
    CreateScreens();
    // One TestDispatcher object serves all the tests, so what an earlier test recorded is still in
    // the members and has to be cleared here.
    m_screens.clear();
    m_messages.clear();
    m_titles.clear();
    m_entries.clear();
    m_port.clear();
    m_attachedAnswers = 0;
    m_yesAnswers = 0;
    m_downloadScreenText.clear();
    // The entry points are a table of callables shared by the whole program. Replacing them keeps
    // a run from starting a real flow and makes the place it reached visible in m_entries.
    FlowEntryPoints &e = flowEntryPoints();
    // Builds a recorder for one name. The closure keeps the bare pointer, so note() must be given
    // string literals, which live as long as the program.
    auto note = [this](const char *name) { return [this, name] { m_entries << QLatin1String(name); }; };
    e.AllwinnerStep1 = note("AllwinnerStep1");
    e.RockchipStep1 = note("RockchipStep1");
    e.MtkStep1 = note("MtkStep1");
    e.IntelStep1 = note("IntelStep1");
    e.Win10MediaStep1 = note("Win10MediaStep1");
    e.TelasStep1 = note("TelasStep1");
    // The search has no return value: its result is the port it leaves in Servico. m_port is read
    // when the search is called, so a test may set it after init().
    e.SpreadstrumGetPort = [this] {
        m_entries << QStringLiteral("SpreadstrumGetPort");
        rvUtils->Servico.ItemPort = m_port;
    };
    e.QualcommGetPort = [this] {
        m_entries << QStringLiteral("QualcommGetPort");
        rvUtils->Servico.ItemPort = m_port;
    };
    e.SpreadstrumDisconect = note("SpreadstrumDisconect");
    e.SpreadstrumRewriter = note("SpreadstrumRewriter");
    e.SpdtRewriteThread = note("SpdtRewriteThread");
    e.QualCommRewriter = note("QualCommRewriter");
    // By default the pendrive is found at the first search. Tests about a drive that is absent or
    // plugged in late put their own search here.
    e.DetectaPendriveWin10 = [this] {
        m_entries << QStringLiteral("DetectaPendriveWin10");
        return true;
    };
    e.DetectaPendriveTelas = [this] {
        m_entries << QStringLiteral("DetectaPendriveTelas");
        return true;
    };
    // Answers with a fixed name that carries its own quotation marks.
    e.ReturnDaBinMtk = [] { return QStringLiteral("\"DA_SWSEC.bin\""); };
    // The count is compared before it is lowered, so a value of 0 gives no at the first call.
    e.IsAnyBelconnected = [this] {
        m_entries << QStringLiteral("IsAnyBelconnected");
        return m_attachedAnswers-- > 0;
    };
}

// Qt Test calls this after a failed test too. The handler and the recorders go first because they
// hold a pointer to this object. The screens are destroyed while the catalogue, the server and the
// platform are still there.
void TestDispatcher::cleanup()
{
    ModalDriver::setHandler({});
    flowEntryPoints() = FlowEntryPoints{};
    DestroyScreens();
    m_fixture.reset();
    m_server.reset();
    m_platform.reset();
}

// Puts the product into the catalogue and copies the same values into Servico, because the run
// draws on both the dataset's current row and the service record. The QVERIFYs leave only this
// helper when they fail: the test is then marked as failed, but the caller goes on.
void TestDispatcher::choose(
    int id, int mode, const QString &link, const QString &md5, const QList<QPair<QString, QString>> &aux)
{
    // Code and model are derived from the id: 80 gives "TB80" and "Tab 80", the values the
    // kick-off test expects to find in the log.
    const QString code = QStringLiteral("TB%1").arg(id);
    m_fixture->addProduct({id, code, QStringLiteral("Tab %1").arg(id), mode, 0, m_group, link, QString(), md5});
    // Each pair is the link and the digest of one extra firmware part. A product with one pair is
    // downloaded in two steps.
    for (const auto &a : aux)
        m_fixture->addAux(id, a.first, a.second);
    // Closing and opening makes the dataset read the row just added, and Locate() makes it the
    // current one.
    dm->Produtos.Close();
    QVERIFY(dm->Produtos.Open());
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), id));
    rvUtils->Servico.Produto.ItemIDdispositivo = QString::number(id);
    rvUtils->Servico.Produto.ItemCodigo = code;
    rvUtils->Servico.Produto.ItemModelo = QStringLiteral("Tab %1").arg(id);
    rvUtils->Servico.Produto.ItemIsoLink = link;
    rvUtils->Servico.Produto.ItemMd5 = md5;
    rvUtils->Servico.Produto.ItemBurnmode = mode;
    rvUtils->Servico.Produto.ItemChipset = QStringLiteral("chip");
}

// Builds the package in memory and registers it under the path, replacing what was there. QMap
// iterates in key order, so the entry order in the ZIP does not depend on how the caller listed
// the files.
QString TestDispatcher::serveZip(const QString &path, const QMap<QString, QByteArray> &files)
{
    ZipWriter zip;
    for (auto it = files.begin(); it != files.end(); ++it)
        zip.addFile(it.key(), it.value());
    Resource r;
    r.body = zip.bytes();
    m_server->setResource(path, r);
    return lowerMd5(r.body).toUpper();
}

void TestDispatcher::answerScreens(const QString &download)
{
    // The handler stays installed until another replaces it or cleanup() clears it, so `download`
    // is captured by value. Each screen is recorded before it is answered, which keeps a screen in
    // the lists even when its answer leads to another one.
    ModalDriver::setHandler([this, download](QDialog *d) {
        m_screens << d->objectName();
        // Looks for the label in each dialog, not just in message boxes, so any screen with such a
        // label adds to m_messages.
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
            m_messages << label->text();
        // A dialog without the expected button is rejected. Otherwise it would stay open and the
        // run would wait in its loop for ever.
        auto click = [d](const char *name) {
            if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                d->reject();
        };
        if (d->objectName() == QLatin1String("formMsg")) {
            // Taken while the message box is up and overwritten by the next one, so after a run it
            // holds the hint that stood on the download screen at the last message.
            m_downloadScreenText = DownloadMultiThread->Label2->text();
            auto *yes = d->findChild<QAbstractButton *>(QStringLiteral("BtnSim"));
            // A visible yes button tells a question from a plain message. isVisibleTo(d) asks
            // about the button relative to its dialog, so the answer does not depend on whether
            // the dialog itself is already on screen. With m_yesAnswers at 1, the first question
            // gets yes and the second gets no.
            if (yes && yes->isVisibleTo(d))
                click(m_yesAnswers-- > 0 ? "BtnSim" : "BtnNao");
            else
                click("BtnOk");
        } else if (d->objectName() == QLatin1String("ShowProtocol"))
            click("Image1");
        else if (d->objectName() == QLatin1String("DownloadMultiThread")) {
            // The title is read as the screen opens. Values of `download` other than "later" and
            // "stuck" leave the screen to finish by itself, which is why firmwareEnds() can pass
            // its own kind of failure straight through. The timers have the dialog as context, so
            // they lapse if it is destroyed first.
            m_titles << DownloadMultiThread->Label1->text();
            // the screen pumps events while it shows: click once it waits in its own loop
            if (download == QLatin1String("later"))
                QTimer::singleShot(5, d, [click] { click("BtContinuarMaisTarde"); });
            // a user left on a screen that never ends takes its only way out
            if (download == QLatin1String("stuck"))
                QTimer::singleShot(15000, d, [click] { click("BtContinuarMaisTarde"); });
        }
        // the other screens work on their own and close themselves
    });
}

QStringList TestDispatcher::logLines() const
{
    return OperationLog::texts(Log->record().log);
}

// ---- decision tables ----

void TestDispatcher::toolPackages_data()
{
    // `alt` says whether the alternative server is used, `probe` whether the size on the server is
    // asked before fetching. The probe column is the opposite of what
    // ToolPackageRules::skipsSizeProbe() returns.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("win64");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("probe");
    QTest::newRow("0") << 0 << true << "X"
                       << "rvrgallwinner.zip" << false << true;
    QTest::newRow("1") << 1 << true << "X"
                       << "rvrgrockchip.zip" << false << true;
    QTest::newRow("2") << 2 << true << "X"
                       << "rvrgmtkold.zip" << false << true;
    // Burn mode 4 is the one with a package for each word size, so it needs a row for each value
    // of win64.
    QTest::newRow("4 on 64 bits") << 4 << true << "X"
                                  << "rvrgintelold64.zip" << false << true;
    QTest::newRow("4 on 32 bits") << 4 << false << "X"
                                  << "rvrgintelold32.zip" << false << true;
    QTest::newRow("6") << 6 << true << "X"
                       << "rvrgspreadstrumnewv1.zip" << true << true;
    QTest::newRow("7") << 7 << true << "X"
                       << "rvrgmtkv2.zip" << true << true;
    QTest::newRow("8") << 8 << true << "X"
                       << "rvrgintel.zip" << false << true;
    QTest::newRow("9") << 9 << true << "X"
                       << "rvrqualcommv2.zip" << true << true;
    // Same package name as burn mode 0, but from the other server and without the size probe.
    // Name, server and probe are thus three separate decisions.
    QTest::newRow("11") << 11 << true << "X"
                        << "rvrgallwinner.zip" << true << false;
    QTest::newRow("12") << 12 << true << "X"
                        << "rvrgspreadstrumnewV2.zip" << true << true;
    QTest::newRow("13") << 13 << true << "X"
                        << "rvrgmtk2017.zip" << true << true;
    QTest::newRow("14") << 14 << true << "X"
                        << "rvrgspreadstrumnewv1.zip" << true << true;
    QTest::newRow("16") << 16 << true << "X"
                        << "rvrgmtk1952.zip" << true << true;
    // Burn mode 0 uses the ordinary server for code X. Here the listed code ALT02 alone moves it
    // to the alternative one.
    QTest::newRow("0 of a listed model") << 0 << true << "ALT02"
                                         << "rvrgallwinner.zip" << true << true;
    // A burn mode without a package of its own gives back the name it was handed: "old" comes out
    // as "old.zip".
    QTest::newRow("3 keeps the name") << 3 << true << "X"
                                      << "old.zip" << false << true;
}

// The rules get everything as arguments, the list of models included, so the settings made in
// init() play no part here.
void TestDispatcher::toolPackages()
{
    QFETCH(int, mode);
    QFETCH(bool, win64);
    QFETCH(QString, codigo);
    QFETCH(QString, name);
    QFETCH(bool, alt);
    QFETCH(bool, probe);
    // The name passed in last is a marker: if "old" turned up for a burn mode with its own
    // package, the row would fail.
    QCOMPARE(ToolPackageRules::downloadName(BurnModeProfile::of(mode), win64, QStringLiteral("old")), name);
    QCOMPARE(ToolPackageRules::usesAltServer(BurnModeProfile::of(mode), codigo, {"ALT01", "ALT02", "ALT03"}), alt);
    QCOMPARE(!ToolPackageRules::skipsSizeProbe(BurnModeProfile::of(mode)), probe);
}

void TestDispatcher::routes_data()
{
    // The flow travels as an int, so the table needs no metatype for the enum.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("packages");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("logLine");
    // An empty `name` marks a burn mode that sets no tool. routes() derives setsTool from it
    // rather than from a column of its own.
    auto row = [](const char *n, int mode, Flow f, bool p, const char *name, const QString &param, const QString &log) {
        QTest::newRow(n) << mode << int(f) << p << QString::fromUtf8(name) << param << log;
    };
    // The two texts differ in their first letter and in the trailing space. Log lines are compared
    // exactly, so they cannot be swapped.
    const QString ti = QStringLiteral("Tela inicial de regravação ");
    const QString tl = QStringLiteral("tela inicial de regravação");
    row("0", 0, Flow::Allwinner, true, "LiveConsole.exe", " /f", ti);
    row("11", 11, Flow::Allwinner, true, "LiveConsole.exe", " /f", ti);
    row("1", 1, Flow::Rockchip, true, "act.exe", " uf", ti);
    row("2", 2, Flow::MediaTek, true, "SpDT.exe", " -dl_type  firmware_upgrade -scatter ", "");
    row("3", 3, Flow::None, true, "", "", "");
    row("4", 4, Flow::Intel, true, "cflasher.exe", " -f ", ti);
    // Burn modes 5, 10 and 15 write a medium instead of driving a tool: they have no packages, no
    // tool name and no parameters.
    row("5", 5, Flow::Win10Media, false, "", "", "");
    row("6", 6, Flow::Spreadtrum, true, "CmdDloader.exe", " -C -pac", "");
    // The DA.bin in the MediaTek parameters is the name routes() passes to rewriterParam(), not a
    // fixed part of the route.
    row("7", 7, Flow::MediaTek, true, "flash_tool.exe", " -d DA.bin -c firmware-upgrade -s", "");
    row("13", 13, Flow::MediaTek, true, "flash_tool.exe", " -d DA.bin -c firmware-upgrade -s", "");
    row("16", 16, Flow::MediaTek, true, "flash_tool.exe", " -d DA.bin -c firmware-upgrade -s", "");
    row("8", 8, Flow::Intel, true, "DownloadTool.exe", " -c USB1 --erase-mode=2", tl);
    row("9", 9, Flow::Qualcomm, true, "fh_loader.exe", "", tl);
    row("10", 10, Flow::TvBoxMedia, false, "", "", "");
    row("12", 12, Flow::Spreadtrum, true, "CmdDloader.exe", " -C -pac", "");
    row("14", 14, Flow::SpreadtrumThread, true, "CmdDloader.exe", " -C -pac", "");
    row("15", 15, Flow::TelasMedia, false, "", "", "");
    // A burn mode the table does not know is treated like 3: packages are prepared, but there is
    // no flow and no tool.
    row("99", 99, Flow::None, true, "", "", "");
}

// Besides the columns, checks the relations between the tables for each burn mode, so a mode added
// to one table and forgotten in another shows up here.
void TestDispatcher::routes()
{
    QFETCH(int, mode);
    QFETCH(int, flow);
    QFETCH(bool, packages);
    QFETCH(QString, name);
    QFETCH(QString, param);
    QFETCH(QString, logLine);
    const Route r = route(mode);
    QCOMPARE(int(r.flow), flow);
    QCOMPARE(r.packages, packages);
    // The parameters are asked for just when the route sets a tool. Without one, the row's empty
    // text is compared with an empty QString instead.
    QCOMPARE(r.setsTool, !name.isEmpty());
    QCOMPARE(r.rewriterName, name);
    QCOMPARE(r.setsTool ? rewriterParam(mode, QStringLiteral("DA.bin")) : QString(), param);
    QCOMPARE(r.logLine, logLine);
    // Burn mode 15 is the single row that must not be recorded as a firmware rewrite.
    QCOMPARE(recordsRewrite(mode), mode != 15);
    // A route has media details exactly when it has no packages, which in this table means 5, 10
    // and 15. The Windows check below covers just 5 and 10, so display media are not refused on an
    // older system.
    QCOMPARE(media(mode).has_value(), !packages);
    QCOMPARE(win7Refusal(mode).has_value(), mode == 5 || mode == 10);
}

void TestDispatcher::isoDirPath_data()
{
    // The first part of each expected path is the "I/" that isoDirPath() passes as the firmware
    // folder. An empty path means that the link is refused.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("path");
    QTest::newRow("zip") << "http://h/fw/tab.zip"
                         << "I/tab/";
    // Both extensions go, not just the last one: a.zip.zip gives the folder a.
    // burnMode3EndsSayingThereIsNoTool() runs the same name from end to end.
    QTest::newRow("extension twice") << "http://h/fw/a.zip.zip"
                                     << "I/a/";
    // Just the package extension is taken off. The dot inside the name stays, and so does its
    // case.
    QTest::newRow("rar") << "https://h/x/Fw.V2.rar"
                         << "I/Fw.V2/";
    // The extension is recognised in capitals too, while the name before it keeps its case.
    QTest::newRow("other case kept") << "http://h/fw/A.ZIP"
                                     << "I/A/";
    QTest::newRow("no extension") << "http://h/fw/firmware"
                                  << "I/firmware/";
    QTest::newRow("demo package") << "http://127.0.0.1:8080/firmware/TB1004G.zip"
                                  << "I/TB1004G/";
    // A name that would leave the firmware folder gives no folder at all.
    QTest::newRow("...zip would be ..") << "http://h/fw/...zip"
                                        << "";
    QTest::newRow("..zip would be .") << "http://h/fw/..zip"
                                      << "";
    QTest::newRow(".zip would be empty") << "http://h/fw/.zip"
                                         << "";
}

void TestDispatcher::isoDirPath()
{
    QFETCH(QString, link);
    QFETCH(QString, path);
    // The namespace has to be written out: inside this class the plain name finds the test slot
    // isoDirPath() first and hides the function.
    QCOMPARE(BurnModeRouting::isoDirPath(QStringLiteral("I/"), link), path);
    // The two other derivations of the same name refuse it alike.
    QCOMPARE(FirmwareFiles::folder(QStringLiteral("I/"), link), path);
    const FirmwareUnpackPlan plan = FirmwareUnpackPlan::make(QStringLiteral("I/"), link);
    QCOMPARE(plan.refused, path.isEmpty());
    // A refused plan must leave both its folder and its file name empty, so nothing can be written
    // by using them anyway. For an accepted package, mid(2) drops the "I/" before lower-casing:
    // "I/Fw.V2/" is compared as "I/fw.v2/". Plans of kind None unpack nothing and are left out.
    if (path.isEmpty())
        QVERIFY(plan.diretorioExtrair.isEmpty() && plan.FirmwareFilename.isEmpty());
    else if (plan.kind != FirmwareUnpackPlan::None) // a package unpacks into that folder, lower-cased
        QCOMPARE(plan.diretorioExtrair, QStringLiteral("I/") + path.mid(2).toLower());
}

void TestDispatcher::firmwareTitles_data()
{
    // `i` counts from zero, while the title counts from one: i = 2 of n = 3 reads "Etapa 3/3".
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("title");
    QTest::newRow("one") << 0 << 1 << false << "Baixando Firmware do dispositivo";
    // The customization wording appears for a single file. With several files the step count is
    // shown instead and the flag has no effect, as the last row checks.
    QTest::newRow("customization") << 0 << 1 << true << "Baixando arquivo de customização";
    QTest::newRow("1/3") << 0 << 3 << false << "Baixando Firmware do dispositivo Etapa 1/3";
    QTest::newRow("3/3") << 2 << 3 << false << "Baixando Firmware do dispositivo Etapa 3/3";
    QTest::newRow("several, customization") << 1 << 2 << true << "Baixando Firmware do dispositivo Etapa 2/2";
}

void TestDispatcher::firmwareTitles()
{
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(bool, custom);
    QFETCH(QString, title);
    QCOMPARE(FirmwareAcquisition::title(i, n, custom), title);
}

void TestDispatcher::requestAddressAndSafeNames()
{
    // The address is lower-cased as a whole, the space becomes %20 and the backslash becomes a
    // slash. Because of this, packages have to be served under lower-case paths even where the
    // tool's own name has capitals.
    QCOMPARE(ToolPackageRules::requestAddress(QStringLiteral("HTTP://Host:81/Rv Desktop\\rvrgspreadstrumnewV2.zip")),
        QStringLiteral("http://host:81/rv%20desktop/rvrgspreadstrumnewv2.zip"));
    // A file name is refused when it is empty, a dot name, or holds a slash, a backslash or a
    // colon, since each of these could point somewhere other than the intended folder.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "c:x"})
        QVERIFY2(!ToolPackageRules::isSafeFileName(QLatin1String(bad)), bad);
    QVERIFY(ToolPackageRules::isSafeFileName(QStringLiteral("rvrgmtkv2.zip")));
    // The scheme is judged without regard to case: HTTPS passes and file does not.
    QVERIFY(!ToolPackageRules::hasHttpScheme(QStringLiteral("file:///etc/passwd")));
    QVERIFY(ToolPackageRules::hasHttpScheme(QStringLiteral("HTTPS://h/x.zip")));
}

// ---- the tool package ----

void TestDispatcher::sizeProbeAsksTheUrlsOwnPortWithoutQuery_data()
{
    // The served file is 1000 bytes long, so 1000 is the matching size and 999 misses it by one
    // byte.
    QTest::addColumn<qint64>("local"); // -1: no local file
    QTest::addColumn<bool>("served");
    QTest::addColumn<bool>("same");
    QTest::newRow("same size") << qint64(1000) << true << true;
    QTest::newRow("other size") << qint64(999) << true << false;
    // The local size would match, so a server that does not have the file must count as different
    // by itself.
    QTest::newRow("not on the server") << qint64(1000) << false << false;
    QTest::newRow("no local copy") << qint64(-1) << true << false;
    QTest::newRow("empty local copy") << qint64(0) << true << false;
}

void TestDispatcher::sizeProbeAsksTheUrlsOwnPortWithoutQuery()
{
    QFETCH(qint64, local);
    QFETCH(bool, served);
    QFETCH(bool, same);
    if (served) {
        Resource r;
        r.patternSize = 1000;
        m_server->setResource(QStringLiteral("/pkg.zip"), r);
    }
    const QString path = work() + QStringLiteral("pkg.zip");
    if (local >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(local, 'x'));
    }
    // Guards the test itself: on port 80 a probe that ignored the URL's port would still reach
    // this server and go unnoticed.
    QVERIFY(m_server->port() != 80);
    // The address carries a query that the loop below must not find in the recorded path. Each hit
    // also has to be a HEAD, as asking the size must not fetch the body.
    QCOMPARE(RemoteSizeProbe::sameSize(m_server->url(QStringLiteral("/pkg.zip?v=2")), path), same);
    for (const auto &h : m_server->hits()) {
        QCOMPARE(h.method, QByteArray("HEAD"));
        QCOMPARE(h.path, QByteArray("/pkg.zip"));
    }
    // With a local copy to compare, one request is enough, also when the server answers that the
    // file is not there. For an absent or empty copy the number of requests is left open.
    if (local > 0)
        QCOMPARE(m_server->hits().size(), 1);
}

// Two packages give four steps, a download and an extraction each, which is where "Etapa: 1/4" to
// "Etapa: 4/4" come from.
void TestDispatcher::queueScreenNumbersItsStepsAndRunsOnce()
{
    serveZip(QStringLiteral("/q/one.zip"), {{QStringLiteral("bin/one.exe"), "1"}});
    serveZip(QStringLiteral("/q/two.zip"), {{QStringLiteral("deep/dir/two.exe"), "2"}});
    TFormBaixaInstalaDrivers &s = *FormBaixaInstalaDrivers;
    const QString dir = work() + QStringLiteral("Pkgs/");
    // Empties the queue before filling it. Each package is described by one call to each of the
    // five Add methods, so a call left out would shift the values of the packages after it.
    s.ZeraParm();
    s.AddUrl(m_server->url(QStringLiteral("/q/one.zip")));
    s.AddLocalSalvar(dir);
    s.AddDescompDirSimNao(true);
    s.AddProgressoGeralTitulo(QStringLiteral("Baixando um..."));
    s.AddExtrairParaSubDir(true);
    s.AddUrl(m_server->url(QStringLiteral("/q/two.zip")));
    s.AddLocalSalvar(dir);
    // With both flags false, the second package is unpacked flat into the target folder. The
    // first, with both flags true, gets the folder "_one.zip" and keeps its inner folders.
    s.AddDescompDirSimNao(false);
    s.AddProgressoGeralTitulo(QStringLiteral("Baixando dois..."));
    s.AddExtrairParaSubDir(false);
    // Replaces the usual answers: nothing is clicked, so the screen has to close by itself or the
    // test hangs.
    ModalDriver::setHandler([](QDialog *d) {
        // activations while it is shown must not run the steps again
        QCoreApplication::postEvent(d, new QEvent(QEvent::WindowActivate));
        QCoreApplication::postEvent(d, new QEvent(QEvent::WindowActivate));
    });
    // Measured on the platform clock, which init() made 50 times faster: 500 ms of program time
    // take about 10 ms of real time. The limit of 450 leaves room for timer rounding.
    const qint64 before = Platform::clock().tickCount();
    s.ShowModal();
    QVERIFY(Platform::clock().tickCount() - before >= 450); // closes itself 500 ms later
    QCOMPARE(s.etapasMostradas, (QStringList{"Etapa: 1/4", "Etapa: 2/4", "Etapa: 3/4", "Etapa: 4/4"}));
    QCOMPARE(s.AbProgress->maximum(), 4);
    QCOMPARE(s.AbProgress->value(), 4);
    // Exactly one request per package shows that the posted activations did not start the queue a
    // second time.
    QCOMPARE(m_server->hits("/q/one.zip").size(), 1);
    QCOMPARE(m_server->hits("/q/two.zip").size(), 1);
    QVERIFY(QFile::exists(dir + QStringLiteral("_one.zip/bin/one.exe")));
    QVERIFY(QFile::exists(dir + QStringLiteral("two.exe"))); // without its folders, in the folder itself
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("deep")));
    QVERIFY(QFileInfo(dir + QStringLiteral("_one.zip")).isDir()); // the other package's folder stays
    QVERIFY(!s.isVisible());
}

// The package is served under its lower-case path alone, so a request that kept the capital V
// would fail, while the file on disk and its folder must keep the name with the capital.
void TestDispatcher::toolPackageInLowerCaseSavedUnderItsName()
{
    serveZip(QStringLiteral("/rvdesktop/rvrgspreadstrumnewv2.zip"), {{QStringLiteral("CmdDloader.exe"), "tool"}});
    // No choose() here: this step is given the burn mode and the product code through Servico and
    // needs no catalogue row.
    rvUtils->Servico.Produto.ItemBurnmode = 12;
    rvUtils->Servico.Produto.ItemCodigo = QStringLiteral("P5002");
    answerScreens();
    ToolAcquisition::BaixarRegravador(*rvUtils, rvUtils->Servico, rvUtils->Instalacao, AppTransferScreens());
    QCOMPARE(rvUtils->Servico.RewriterDownloadName, QStringLiteral("rvrgspreadstrumnewV2.zip"));
    QCOMPARE(rvUtils->Servico.RewritersServer, m_server->url(QStringLiteral("/rvdesktop/")));
    QVERIFY(rvUtils->Instalacao.RewritersServer != rvUtils->Servico.RewritersServer); // the installation's stays
    QVERIFY(rvUtils->Servico.IsConsoleDownloaded);
    const QString dir = work() + QStringLiteral("Rewriters/");
    QVERIFY(QFile::exists(dir + QStringLiteral("rvrgspreadstrumnewV2.zip")));
    QVERIFY(QFile::exists(dir + QStringLiteral("_rvrgspreadstrumnewV2.zip/CmdDloader.exe")));
    QCOMPARE(m_screens, QStringList{QStringLiteral("FormBaixaInstalaDrivers")});
}

void TestDispatcher::toolPackageOfServerSizeIsNotFetchedButExtracted_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("path");
    // Numbers of GET and of HEAD requests expected for the package's path.
    QTest::addColumn<int>("gets");
    QTest::addColumn<int>("heads");
    QTest::newRow("size matches: not fetched") << 0 << "/restovo/sistema/rvrgallwinner.zip" << 0 << 1;
    // This row also has a local file of the right size. It is fetched all the same, and without a
    // HEAD, because burn mode 11 skips the probe.
    QTest::newRow("burn mode 11: always fetched") << 11 << "/rvdesktop/rvrgallwinner.zip" << 1 << 0;
    // the server's paths are case-sensitive: the probe asks what the queue fetches
    QTest::newRow("mixed-case name, size matches: not fetched")
        << 12 << "/rvdesktop/rvrgspreadstrumnewv2.zip" << 0 << 1;
}

void TestDispatcher::toolPackageOfServerSizeIsNotFetchedButExtracted()
{
    QFETCH(int, mode);
    QFETCH(QString, path);
    QFETCH(int, gets);
    QFETCH(int, heads);
    // The second ZIP below is built from the same entry, so the local file has the same size as
    // the served one.
    serveZip(path, {{QStringLiteral("LiveConsole.exe"), "tool"}});
    const QString dir = work() + QStringLiteral("Rewriters/");
    const QString name = ToolPackageRules::downloadName(BurnModeProfile::of(mode), true, QString());
    QDir().mkpath(dir);
    QFile f(dir + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    ZipWriter same;
    same.addFile(QStringLiteral("LiveConsole.exe"), "tool");
    f.write(same.bytes());
    // Closing writes the buffered bytes out. Otherwise the probe could see a shorter file and the
    // package would be fetched.
    f.close();
    rvUtils->Servico.Produto.ItemBurnmode = mode;
    answerScreens();
    ToolAcquisition::BaixarRegravador(*rvUtils, rvUtils->Servico, rvUtils->Instalacao, AppTransferScreens());
    int g = 0, h = 0;
    // Anything other than a GET is counted as a HEAD, so an unexpected method would also fail the
    // comparison.
    for (const auto &hit : m_server->hits(path.toLatin1()))
        (hit.method == "GET" ? g : h)++;
    QCOMPARE(g, gets);
    QCOMPARE(h, heads);
    QVERIFY(rvUtils->Servico.IsConsoleDownloaded);
    // Extraction takes place whether or not the package was fetched: a copy already on disk still
    // has to end up as an unpacked tool.
    QVERIFY(QFile::exists(dir + QLatin1Char('_') + name + QStringLiteral("/LiveConsole.exe")));
}

// ---- the dispatcher, end to end ----

void TestDispatcher::runEndedDuringTheLinkCheckTakesNoNextStep()
{
    // A server that takes the connection and never answers: the check waits.
    QTcpServer silent;
    // With no port given, the system picks a free one, and the link is built from the port that
    // was picked.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString link = QStringLiteral("http://127.0.0.1:%1/fw/tab.zip").arg(silent.serverPort());
    // The digest is just well-formed filler: the run ends during the link check, before there is a
    // file to compare it with.
    choose(12, 0, link, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    answerScreens();
    rvUtils->Servico.ServicoEmAndamento = true;
    bool closeWasOff = false;
    bool closeIgnored = false;
    // Fires inside dispatch(), and just because the waiting check goes on processing events. If it
    // blocked instead, both flags would stay false and the test would fail.
    QTimer::singleShot(100, formPrincipal, [&] {
        closeWasOff = !formPrincipal->BtnDotClose->isEnabled();
        formPrincipal->close();
        // Closing the window during the check must change nothing: the run is still alive and no
        // screen has appeared. This has to be read before FecharSistema() ends the run on the next
        // step.
        closeIgnored = rvUtils->ExecucaoViva() && m_screens.isEmpty();
        // the run ends meanwhile, as the settings reset (Ctrl+Alt+D) ends it
        rvUtils->FecharSistema();
    });
    dispatch();

    QVERIFY(closeWasOff);
    QVERIFY(closeIgnored);
    // The close button is switched off for the time of the check and has to come back on this
    // early way out too.
    QVERIFY(formPrincipal->BtnDotClose->isEnabled());
    // the end of the run only: no link-error end, no download, no flow
    QCOMPARE(m_screens, QStringList{QStringLiteral("ShowProtocol")});
    QCOMPARE(m_entries, QStringList{});
    // Ending the run is not a link error, so the code stays at 000 instead of the 010 of a bad
    // link.
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    QVERIFY(!QFile::exists(rvUtils->Instalacao.ISODir + QStringLiteral("tab.zip")));
}

// The complete good case: two firmware parts, the tool package, unpacking and the first screen of
// the flow, followed by a repeat that must reuse the files.
void TestDispatcher::allwinnerRunReachesItsFirstScreen()
{
    const QString md5 = serveZip(QStringLiteral("/fw/tab.zip"), {{QStringLiteral("image/system.img"), "firmware"}});
    Resource extra;
    extra.body = "extra part";
    m_server->setResource(QStringLiteral("/fw/extra.bin"), extra);
    serveZip(QStringLiteral("/restovo/sistema/rvrgallwinner.zip"), {{QStringLiteral("LiveConsole.exe"), "tool"}});
    // The extra part makes this a download in two steps, hence the titles "Etapa 1/2" and "Etapa
    // 2/2" below.
    choose(10, 0, m_server->url(QStringLiteral("/fw/tab.zip")), md5,
        {{m_server->url(QStringLiteral("/fw/extra.bin")), lowerMd5(extra.body).toUpper()}});
    answerScreens();
    dispatch();

    QCOMPARE(m_entries, QStringList{QStringLiteral("AllwinnerStep1")});
    QVERIFY(!AppLifetime::terminateRequested());
    QCOMPARE(m_titles,
        (QStringList{"Baixando Firmware do dispositivo Etapa 1/2", "Baixando Firmware do dispositivo Etapa 2/2"}));
    QCOMPARE(rvUtils->Servico.RewriterName, QStringLiteral("LiveConsole.exe"));
    QCOMPARE(rvUtils->Servico.RewriterParam, QStringLiteral(" /f"));
    // The tool's folder is the package name with an underscore in front, inside Rewriters, and
    // ends in a separator so that the tool's name can follow directly.
    QCOMPARE(rvUtils->Servico.RewriterPlace, work() + QStringLiteral("Rewriters/_rvrgallwinner.zip/"));
    QVERIFY(QFile::exists(rvUtils->Servico.RewriterPlace + QStringLiteral("LiveConsole.exe")));
    QCOMPARE(rvUtils->Servico.ItemIsoDirPath, rvUtils->Instalacao.ISODir + QStringLiteral("tab/"));
    QVERIFY(QFile::exists(rvUtils->Servico.ItemIsoPlace + QStringLiteral("image/system.img")));
    QVERIFY(QFile::exists(rvUtils->Instalacao.ISODir + QStringLiteral("extra.bin")));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    QCOMPARE(Log->record().status, QStringLiteral("Regravação de firmware"));
    QCOMPARE(Log->record().ultimaacao, QStringLiteral("download de firmware"));
    QStringList expected{"Regravação de firmware", "download de firmware", "Descomprimindo arquivos",
        "Baixando Console de regravação", "Tela inicial de regravação "};
    QStringList seen;
    // The log also holds lines that are of no interest here. Keeping just the expected ones and
    // comparing the lists still catches a wrong order, an absent line or a repeated one.
    for (const QString &l : logLines())
        if (expected.contains(l))
            seen << l;
    QCOMPARE(seen, expected);
    QVERIFY(m_messages.isEmpty());

    // a second run finds both files with the right digest and downloads nothing
    m_server->clearHits();
    // The titles of the first run would otherwise hide whether the download screen opened again.
    m_titles.clear();
    QVERIFY(downloadFirmware());
    QVERIFY(m_titles.isEmpty());
    // Checking requests may still reach the server. A download asks for segments by range, so a
    // hit without a range is not one of them.
    for (const auto &h : m_server->hits())
        QVERIFY(h.range.isEmpty()); // no segment asked for
}

void TestDispatcher::firmwareEnds_data()
{
    // `kind` selects what goes wrong in firmwareEnds(), and `code` is the error the protocol must
    // end with. `status` is expected in the log record as both status and last action.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logPrefix");
    QTest::newRow("link answers 404") << "404"
                                      << "010" << BurnModeRouting::Texts::LinkInvalido
                                      << BurnModeRouting::Texts::LinkInvalidoMsg
                                      << BurnModeRouting::Texts::LinkInvalido;
    QTest::newRow("extra part not on the server")
        << "extra"
        << "010" << FirmwareAcquisition::Texts::NaoEncontrado << FirmwareAcquisition::Texts::NaoEncontradoMsg
        << FirmwareAcquisition::Texts::NaoEncontradoLog;
    QTest::newRow("corrupted download") << "md5"
                                        << "011" << FirmwareAcquisition::Texts::Corrompido
                                        << FirmwareAcquisition::Texts::CorrompidoMsg
                                        << FirmwareAcquisition::Texts::CorrompidoLog;
    // An empty log prefix makes firmwareEnds() skip the search for a log line.
    QTest::newRow("continue later") << "later"
                                    << "012" << FirmwareAcquisition::Texts::ContinuarDepois
                                    << FirmwareAcquisition::Texts::ContinuarDepoisMsg << QString();
}

void TestDispatcher::firmwareEnds()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, logPrefix);
    // The right package is served in each case. The kind then breaks one thing: the link, an extra
    // part, the expected digest, or the user's patience.
    const QString md5 = serveZip(QStringLiteral("/fw/tab.zip"), {{QStringLiteral("system.img"), "firmware"}});
    serveZip(QStringLiteral("/restovo/sistema/rvrgallwinner.zip"), {{QStringLiteral("LiveConsole.exe"), "tool"}});
    const QString link =
        m_server->url(kind == QLatin1String("404") ? QStringLiteral("/fw/missing.zip") : QStringLiteral("/fw/tab.zip"));
    QList<QPair<QString, QString>> aux;
    // The extra part is in the catalogue but not on the server, so its digest "00" is never
    // compared with a file.
    if (kind == QLatin1String("extra"))
        aux << qMakePair(m_server->url(QStringLiteral("/fw/gone.bin")), QStringLiteral("00"));
    // For "md5" the expected digest has the right form but belongs to no served file, so the
    // download itself succeeds and the comparison fails.
    const QString expected = kind == QLatin1String("md5") ? QStringLiteral("0123456789ABCDEF0123456789ABCDEF") : md5;
    choose(20, 0, link, expected, aux);
    answerScreens(kind);
    dispatch();

    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(m_entries.isEmpty());
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
    // the record's fields keep their first 50 characters
    QCOMPARE(Log->record().status, status.left(50));
    QCOMPARE(Log->record().ultimaacao, status.left(50));
    // Exactly one message: a failure must not be reported twice on its way out of the run.
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(m_screens.last(), QStringLiteral("ShowProtocol"));
    const QStringList lines = logLines();
    if (!logPrefix.isEmpty())
        QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(logPrefix); }));
    const QString local = rvUtils->Instalacao.ISODir + QStringLiteral("tab.zip");
    // A dead link is found by the check before the download, so the download screen must not open
    // and no GET may be sent.
    if (kind == QLatin1String("404")) {
        QCOMPARE(TProtocol::Status(), QStringLiteral("00"));
        for (const auto &h : m_server->hits())
            QVERIFY(h.method != "GET"); // nothing downloaded
        QVERIFY(!m_screens.contains(QStringLiteral("DownloadMultiThread")));
    }
    if (kind == QLatin1String("md5"))
        QVERIFY(!QFile::exists(local)); // the corrupted file is deleted
    // the tool package is never asked for
    QVERIFY(m_server->hits("/restovo/sistema/rvrgallwinner.zip").isEmpty());
}

// The catalogue may hold the digest in either case. Both the check after the download and the
// check of a file already on disk must accept it.
void TestDispatcher::lowerCaseCatalogueDigestKeepsTheDownload()
{
    const QString md5 = serveZip(QStringLiteral("/fw/tab.zip"), {{QStringLiteral("system.img"), "firmware"}});
    // serveZip() returns capitals, so toLower() gives the catalogue the opposite case.
    choose(21, 0, m_server->url(QStringLiteral("/fw/tab.zip")), md5.toLower());
    answerScreens();
    QVERIFY(downloadFirmware());
    QVERIFY(!AppLifetime::terminateRequested());
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    QVERIFY(QFile::exists(rvUtils->Instalacao.ISODir + QStringLiteral("tab.zip")));
    QVERIFY(m_messages.isEmpty());
    // a second run accepts the file without downloading it again
    m_server->clearHits();
    QVERIFY(downloadFirmware());
    for (const auto &h : m_server->hits())
        QVERIFY(h.range.isEmpty());
}

void TestDispatcher::failedDownloadSaysWhyAndEndsWith010()
{
    // The link answers the check, then the file is gone when the download asks.
    const QString md5 = serveZip(QStringLiteral("/fw/tab.zip"), {{QStringLiteral("system.img"), "firmware"}});
    // Takes the place of the ZIP under the same path, which was served just for its digest. The
    // first request gets a normal answer and later ones get 404.
    Resource gone;
    gone.body = "x";
    gone.statusAnswers = 1;
    gone.laterStatus = 404;
    m_server->setResource(QStringLiteral("/fw/tab.zip"), gone);
    choose(22, 0, m_server->url(QStringLiteral("/fw/tab.zip")), md5);
    // If the download screen failed to end by itself, the handler would leave it after 15 seconds,
    // so a hang turns into failed checks below.
    answerScreens(QStringLiteral("stuck"));
    QVERIFY(!downloadFirmware());

    QVERIFY(AppLifetime::terminateRequested());
    // Tells a download that failed by itself from one left with the continue-later button, which
    // ends with 012 instead.
    QVERIFY(!rvUtils->Servico.ContinuarDownloadDepois);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("010"));
    QCOMPARE(Log->record().status, FirmwareAcquisition::Texts::NaoEncontrado);
    QVERIFY2(
        m_downloadScreenText.contains(QStringLiteral("o servidor respondeu 404")), qPrintable(m_downloadScreenText));
    QCOMPARE(m_messages.size(), 1);
    // The message must give both the reason and where to turn for help, so a general failure text
    // would not do.
    QVERIFY2(m_messages[0].contains(QStringLiteral("o servidor respondeu 404"))
            && m_messages[0].contains(QStringLiteral("SAC")),
        qPrintable(m_messages[0]));
    const QStringList lines = logLines();
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(FirmwareAcquisition::Texts::FalhaDownloadLog) && l.contains(QStringLiteral("404"));
    }));
    QCOMPARE(m_screens.last(), QStringLiteral("ShowProtocol"));
}

// The firmware is still downloaded and unpacked for a burn mode without a flow. The run ends after
// that, when there is no tool to hand it to.
void TestDispatcher::burnMode3EndsSayingThereIsNoTool()
{
    const QString md5 = serveZip(QStringLiteral("/fw/a.zip.zip"), {{QStringLiteral("system.img"), "firmware"}});
    choose(30, 3, m_server->url(QStringLiteral("/fw/a.zip.zip")), md5);
    // A marker: this burn mode sets no tool, so the name must still be here after the run.
    rvUtils->Servico.RewriterName = QStringLiteral("before.exe");
    answerScreens();
    dispatch();
    QVERIFY(m_entries.isEmpty());
    // No flow serves the product: the user is told and the run ends (it
    // used to leave the waiting screen up with only the window's close).
    QVERIFY(AppLifetime::terminateRequested());
    QCOMPARE(m_messages, QStringList{Texts::SemRegravadorMsg});
    QCOMPARE(m_screens.last(), QStringLiteral("ShowProtocol"));
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    QCOMPARE(Log->record().status, Texts::SemRegravador);
    QCOMPARE(Log->record().ultimaacao, Texts::SemRegravador);
    QVERIFY(logHas(Texts::SemRegravadorLog));
    QCOMPARE(rvUtils->Servico.ItemIsoDirPath, rvUtils->Instalacao.ISODir + QStringLiteral("a/"));
    QVERIFY(QFile::exists(rvUtils->Servico.ItemIsoPlace + QStringLiteral("system.img")));
    QCOMPARE(rvUtils->Servico.RewriterName, QStringLiteral("before.exe"));
    QVERIFY(m_screens.contains(QStringLiteral("FormDescompactaFirmwares")));
    // no tool package of its own: nothing asked of the tool server
    for (const auto &h : m_server->hits())
        QVERIFY2(h.path.startsWith("/fw/"), h.path.constData());
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
}

// A catalogue row whose link names a file or folder outside the firmware
// folder ("...zip" unpacks into "..", the working folder itself, where the
// package's "adb" and "restovo.ini" would replace the program's own) ends
// as a link that cannot be served, before anything is asked of its server
// or written.
void TestDispatcher::linkNamedOutOfTheFirmwareFolderEndsWith010_data()
{
    // After the package extension is taken off, these paths leave "..", ".", or nothing as the
    // folder name.
    QTest::addColumn<QString>("path");
    QTest::newRow("...zip") << "/fw/...zip";
    QTest::newRow("..rar") << "/fw/..rar";
    QTest::newRow(".zip") << "/fw/.zip";
    QTest::newRow("no file name") << "/fw/";
}

void TestDispatcher::linkNamedOutOfTheFirmwareFolderEndsWith010()
{
    QFETCH(QString, path);
    // The package really is served under the odd path, so the refusal cannot be mistaken for a
    // link that answers 404.
    const QString md5 = serveZip(path, {{QStringLiteral("adb"), "planted adb"}, {QStringLiteral("restovo.ini"), "x"}});
    serveZip(QStringLiteral("/restovo/sistema/rvrgallwinner.zip"), {{QStringLiteral("LiveConsole.exe"), "tool"}});
    // Describes the top level of the working folder as name and size, hidden entries included, so
    // a replaced file shows up when its size changes.
    const auto listing = [this] {
        QStringList out;
        QDir dir(work());
        for (const QFileInfo &f : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            out << f.fileName() + QLatin1Char(' ') + QString::number(f.size());
        return out;
    };
    choose(40, 0, m_server->url(path), md5);
    // Taken after choose(), because adding the product already changes the catalogue file.
    const QStringList before = listing();
    answerScreens();
    dispatch();

    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(m_entries.isEmpty());
    QCOMPARE(TProtocol::Status(), QStringLiteral("00"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("010"));
    QCOMPARE(Log->record().status, Texts::LinkInvalido.left(50));
    QCOMPARE(m_messages, QStringList{Texts::LinkInvalidoMsg});
    QCOMPARE(m_screens.last(), QStringLiteral("ShowProtocol"));
    QVERIFY(!m_screens.contains(QStringLiteral("DownloadMultiThread")));
    QVERIFY(!m_screens.contains(QStringLiteral("FormDescompactaFirmwares")));
    QVERIFY2(m_server->hits().isEmpty(), "nothing is asked of the server");
    QVERIFY(!QFile::exists(work() + QStringLiteral("adb")));
    QVERIFY(QDir(rvUtils->Instalacao.ISODir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The run's own records (operation log, catalogue) aside, the working folder is as it was.
    const auto record = [](const QString &entry) {
        // Compares by prefix because each entry has its size appended, and the sizes of the log
        // and the catalogue may change during the run.
        return entry.startsWith(QLatin1String("Restovologs")) || entry.startsWith(QLatin1String("restovo.mdb"));
    };
    const QStringList after = listing();
    // Two passes are needed: this one finds entries that vanished or changed size, the next one
    // finds entries that were added.
    for (const QString &kept : before)
        QVERIFY2(after.contains(kept) || record(kept), qPrintable(kept));
    for (const QString &now : after)
        QVERIFY2(before.contains(now) || record(now), qPrintable(now));
}

// Display media keep their package as a ZIP: it is neither unpacked nor joined by a tool package,
// and the operation is recorded as 15, not as the 02 of a firmware rewrite.
void TestDispatcher::displayMediaNeverRecordsRewrite()
{
    const QString md5 = serveZip(QStringLiteral("/fw/telas.zip"), {{QStringLiteral("update.bin"), "display"}});
    choose(40, 15, m_server->url(QStringLiteral("/fw/telas.zip")), md5);
    answerScreens();
    dispatch();
    QCOMPARE(m_entries, (QStringList{"DetectaPendriveTelas", "TelasStep1"}));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("15"));
    QCOMPARE(TProtocol::Status(), QStringLiteral("00"));
    QVERIFY(!logHas(QStringLiteral("Regravação de firmware")));
    QVERIFY(logHas(QStringLiteral("Tela inicial Regravacao Telas")));
    QCOMPARE(Log->record().status, QStringLiteral("Pendrive Telas"));
    QCOMPARE(Log->record().ultimaacao, QStringLiteral("Regravacao Telas"));
    QVERIFY(!m_screens.contains(QStringLiteral("FormDescompactaFirmwares")));
    QVERIFY(!m_screens.contains(QStringLiteral("FormBaixaInstalaDrivers")));
    QVERIFY(QFile::exists(rvUtils->Instalacao.ISODir + QStringLiteral("telas.zip")));

    // without a drive, the flow does not open (the user ends the service)
    flowEntryPoints().DetectaPendriveTelas = [] { return false; };
    m_entries.clear();
    dispatch();
    QVERIFY(m_entries.isEmpty());
}

void TestDispatcher::mediaSearchAgainOrEnd_data()
{
    QTest::addColumn<int>("mode");
    // Number of questions answered yes. 0 ends the service at the first question, and -1 marks the
    // case in which an earlier search has already failed.
    QTest::addColumn<int>("yes");
    QTest::addColumn<QStringList>("entries");
    // TV box and Windows 10 media share one search and one first screen, so burn modes 10 and 5
    // expect the same entries.
    const QStringList win10{"DetectaPendriveWin10", "DetectaPendriveWin10", "Win10MediaStep1"};
    QTest::newRow("TV box, plugged after the message, searched again") << 10 << 1 << win10;
    QTest::newRow("TV box, no pendrive, service ended") << 10 << 0 << QStringList{"DetectaPendriveWin10"};
    QTest::newRow("Windows 10, searched again") << 5 << 1 << win10;
    QTest::newRow("display media, searched again")
        << 15 << 1 << QStringList{"DetectaPendriveTelas", "DetectaPendriveTelas", "TelasStep1"};
    QTest::newRow("display media, service ended") << 15 << 0 << QStringList{"DetectaPendriveTelas"};
    // the device choice's own search failed first; the drive was plugged
    // before the second press, so this search finds it at once
    QTest::newRow("display media, plugged after the device choice asked")
        << 15 << -1 << QStringList{"DetectaPendriveTelas", "TelasStep1"};
}

void TestDispatcher::mediaSearchAgainOrEnd()
{
    QFETCH(int, mode);
    QFETCH(int, yes);
    QFETCH(QStringList, entries);
    const QString md5 = serveZip(QStringLiteral("/fw/media.zip"), {{QStringLiteral("install.wim"), "w"}});
    choose(60, mode, m_server->url(QStringLiteral("/fw/media.zip")), md5);
    // the pendrive is found only once the user has been asked (it was plugged
    // late); a search that finds none sets its codes, as the real ones do
    int searches = 0;
    // Both searches share one counter, whichever is called. It is a local captured by reference,
    // so they must not run after this function returns. cleanup() replaces the table before the
    // next test.
    auto search = [this, &searches](const char *name) {
        return [this, &searches, name] {
            m_entries << QLatin1String(name);
            // The counter is compared before it is raised: the first call sees 0 and fails, the
            // second sees 1 and finds the drive.
            if (searches++ > 0)
                return true;
            TProtocol::SetStatus(QStringLiteral("00"));
            TProtocol::SetCodigoErro(QLatin1String(name) == QLatin1String("DetectaPendriveTelas")
                    ? QStringLiteral("017")
                    : QStringLiteral("005"));
            return false;
        };
    };
    flowEntryPoints().DetectaPendriveWin10 = search("DetectaPendriveWin10");
    flowEntryPoints().DetectaPendriveTelas = search("DetectaPendriveTelas");
    // Plays the search made at the device choice: it uses up the one failure and leaves code 017
    // behind. The run must then find the drive at once and clear that code. `yes` becomes 1 so
    // that the checks below treat the row as one that reaches its flow.
    if (yes < 0) {
        flowEntryPoints().DetectaPendriveTelas();
        m_entries.clear();
        yes = 1;
    }
    m_yesAnswers = yes;
    answerScreens();
    dispatch();
    QCOMPARE(m_entries, entries);
    // The question is expected after a failed search. Three entries mean search, question, search
    // and flow. Two entries with yes = 1 mean that the first search succeeded, so there was
    // nothing to ask.
    QCOMPARE(m_messages.contains(BurnModeRouting::Texts::ProcurarPendrive), entries.size() > 2 || yes == 0);
    // never left waiting: the flow opened, or the service ended with its protocol
    QCOMPARE(AppLifetime::terminateRequested(), yes == 0);
    QCOMPARE(m_screens.contains(QStringLiteral("ShowProtocol")), yes == 0);
    // the failed search's error describes the run only when the run ends there
    if (yes)
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    else
        QCOMPARE(TProtocol::CodigoErro(), mode == 15 ? QStringLiteral("017") : QStringLiteral("005"));
}

// On an older Windows the run must stop before it asks the server for anything. Later the same
// product is run again with the version check passing, to show that nothing else held it back.
void TestDispatcher::oldWindowsRefusesMediaBeforeAnyDownload()
{
    serveZip(QStringLiteral("/fw/win10.zip"), {{QStringLiteral("install.wim"), "w"}});
    // The digest "x" matches no file, which does not matter because this half ends before a
    // download.
    choose(50, 5, m_server->url(QStringLiteral("/fw/win10.zip")), QStringLiteral("x"));
    rvUtils->Instalacao.Iswin7Plus = false;
    answerScreens();
    dispatch();
    QVERIFY(m_server->hits().isEmpty());
    QVERIFY(m_entries.isEmpty());
    QVERIFY(!AppLifetime::terminateRequested()); // the waiting screen stays
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("014"));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
    QCOMPARE(Log->record().status, QStringLiteral("Gravação win10"));
    QCOMPARE(m_messages,
        QStringList{QStringLiteral("Atenção é necessário pelo menos windows 7 em diante para criar o "
                                   "pendrive de restauracao do windows 10")});
    QVERIFY(logHas(QStringLiteral("Erro, Necessário pelo menos windows 7 para criar pendriver win10")));

    // the same product on Windows 7 or later goes on to its drive check and screen
    rvUtils->Instalacao.Iswin7Plus = true;
    m_messages.clear();
    Resource r;
    // A single byte that is no ZIP is enough: media products are not unpacked on the way to their
    // first screen.
    r.body = "w";
    m_server->setResource(QStringLiteral("/fw/win10.zip"), r);
    // The new body has a new digest. It is changed in Servico here and in the catalogue row below,
    // so that the two copies of the product agree.
    rvUtils->Servico.Produto.ItemMd5 = lowerMd5(r.body).toUpper();
    // The dataset is closed around the UPDATE and opened again so that it reads the new digest,
    // and Locate() puts it back on the product.
    dm->Produtos.Close();
    m_fixture->exec(QStringLiteral("UPDATE Produtos SET Md5 = ? WHERE ID = 50"), {rvUtils->Servico.Produto.ItemMd5});
    QVERIFY(dm->Produtos.Open());
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), 50));
    dispatch();
    QCOMPARE(m_entries, (QStringList{"DetectaPendriveWin10", "Win10MediaStep1"}));
    // The refused run was recorded as operation 02. Once the media flow really opens, the
    // operation is 04.
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("04"));
}

void TestDispatcher::portFlows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("port");
    // Number of times a device is reported as attached. It matters for burn mode 14, the one that
    // asks before disconnecting.
    QTest::addColumn<int>("attached");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    const QString regrav = QStringLiteral("Regravação de firmware");
    // Burn modes 6 and 12 disconnect without asking whether a device is attached, then start the
    // rewriter.
    QTest::newRow("6, port found") << 6 << "7" << 0
                                   << QStringList{"SpreadstrumGetPort", "SpreadstrumDisconect", "SpreadstrumRewriter"}
                                   << "000" << regrav;
    QTest::newRow("12, port found") << 12 << "3" << 0
                                    << QStringList{"SpreadstrumGetPort", "SpreadstrumDisconect", "SpreadstrumRewriter"}
                                    << "000" << regrav;
    QTest::newRow("14, nothing attached")
        << 14 << "4" << 0 << QStringList{"SpreadstrumGetPort", "IsAnyBelconnected", "SpdtRewriteThread"} << "000"
        << regrav;
    // With a device attached, the disconnect comes between the question and the thread. In the row
    // before, the answer is no and that step is left out.
    QTest::newRow("14, device attached") << 14 << "4" << 1
                                         << QStringList{"SpreadstrumGetPort", "IsAnyBelconnected",
                                                "SpreadstrumDisconect", "SpdtRewriteThread"}
                                         << "000" << regrav;
    QTest::newRow("9, port found") << 9 << "12" << 0 << QStringList{"QualcommGetPort", "QualCommRewriter"} << "000"
                                   << regrav;
    // Without a port the run stops right after the search: code 008 and a status that names the
    // chip family, but no disconnect and no rewriter.
    QTest::newRow("6, no port") << 6 << "" << 0 << QStringList{"SpreadstrumGetPort"} << "008"
                                << "Spreadstrum-Porta não encontrada";
    QTest::newRow("9, no port") << 9 << "" << 0 << QStringList{"QualcommGetPort"} << "008"
                                << "Qualcomm-Porta não encontrada";
}

void TestDispatcher::portFlows()
{
    QFETCH(int, mode);
    QFETCH(QString, port);
    QFETCH(int, attached);
    QFETCH(QStringList, entries);
    QFETCH(QString, code);
    QFETCH(QString, status);
    const QString md5 = serveZip(QStringLiteral("/fw/p.zip"), {{QStringLiteral("p.pac"), "pac"}});
    const QString package = ToolPackageRules::downloadName(BurnModeProfile::of(mode), true, QString());
    // Served in lower case because the request address is lower-cased, while the folder expected
    // in RewriterPlace keeps the package's own spelling. The package holds CmdDloader.exe for burn
    // mode 9 as well: the test compares the names set in Servico and does not look for the file.
    serveZip(QStringLiteral("/rvdesktop/") + package.toLower(), {{QStringLiteral("CmdDloader.exe"), "tool"}});
    // Adding the burn mode keeps the ids apart: 6 gives product 66 and 14 gives product 74.
    choose(60 + mode, mode, m_server->url(QStringLiteral("/fw/p.zip")), md5);
    m_port = port;
    m_attachedAnswers = attached;
    answerScreens();
    dispatch();
    QCOMPARE(m_entries, entries);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(Log->record().status, status);
    QCOMPARE(
        rvUtils->Servico.RewriterName, mode == 9 ? QStringLiteral("fh_loader.exe") : QStringLiteral("CmdDloader.exe"));
    QCOMPARE(rvUtils->Servico.RewriterParam, mode == 9 ? QString() : QStringLiteral(" -C -pac"));
    QCOMPARE(rvUtils->Servico.RewriterPlace, work() + QStringLiteral("Rewriters/_") + package + QLatin1Char('/'));
    // The Spreadtrum flows log the start of their port search, while burn mode 9 logs its first
    // screen instead. Each line must also be absent from the other kind of run.
    QCOMPARE(logHas(QStringLiteral("Detecção de porta de regravação SpreadStrum")), mode != 9);
    QCOMPARE(logHas(QStringLiteral("tela inicial de regravação")), mode == 9);
    if (port.isEmpty())
        QVERIFY(logHas(QStringLiteral("Nenhuma porta foi detectada para regravação")));
    else
        QVERIFY(logHas(QStringLiteral("Porta detectada com sucesso:") + port));
    // Holds for the rows without a port as well: not finding one leaves the service open instead
    // of ending it.
    QVERIFY(!AppLifetime::terminateRequested());
}

void TestDispatcher::missingEntryLeavesTheWaitingScreen()
{
    const QString md5 = serveZip(QStringLiteral("/fw/m.zip"), {{QStringLiteral("MT6765_Android_scatter.txt"), "s"}});
    serveZip(QStringLiteral("/rvdesktop/rvrgmtkv2.zip"), {{QStringLiteral("flash_tool.exe"), "tool"}});
    choose(70, 7, m_server->url(QStringLiteral("/fw/m.zip")), md5);
    // Replaces the recorders from init() with an empty table. The dispatcher must check an entry
    // before calling it, because calling an empty std::function throws.
    flowEntryPoints() = FlowEntryPoints{}; // no flow is part of the program yet
    answerScreens();
    dispatch();
    QVERIFY(!AppLifetime::terminateRequested());
    QCOMPARE(rvUtils->Servico.RewriterName, QStringLiteral("flash_tool.exe"));
    // The empty table has no ReturnDaBinMtk either, and the parameter then names
    // MTK_AllInOne_DA.bin.
    QCOMPARE(rvUtils->Servico.RewriterParam, QStringLiteral(" -d MTK_AllInOne_DA.bin -c firmware-upgrade -s"));
    QVERIFY(QFile::exists(rvUtils->Servico.RewriterPlace + QStringLiteral("flash_tool.exe")));
}

void TestDispatcher::kickOffRecordsModelInstallsDriversThenDispatches()
{
    const QString md5 = serveZip(QStringLiteral("/fw/k.zip"), {{QStringLiteral("system.img"), "k"}});
    serveZip(QStringLiteral("/restovo/sistema/rvrgallwinner.zip"), {{QStringLiteral("LiveConsole.exe"), "tool"}});
    choose(80, 0, m_server->url(QStringLiteral("/fw/k.zip")), md5);
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), false);
    // Two yes answers give two requests to unplug. The third call answers no and lets the driver
    // installation start, hence three IsAnyBelconnected entries below.
    m_attachedAnswers = 2; // attached, still attached, then unplugged
    answerScreens();
    kickOff();

    QCOMPARE(TProtocol::Modelo(), TProtocol::ModelFromProductCode(QStringLiteral("TB80")));
    QCOMPARE(Log->record().CodigoProduto, QStringLiteral("TB80"));
    QCOMPARE(Log->record().Chipset, QStringLiteral("chip"));
    const QStringList lines = logLines();
    const QStringList head{
        "EscolhaDispositivo", "Modelo Escolhido pelo usuário: Tab 80", "MD5:" + md5, "Instalação de drivers"};
    // Takes as many lines as `head` has, starting at its first one, so the four have to follow
    // each other without another line in between.
    QCOMPARE(lines.mid(lines.indexOf(head.first()), head.size()), head);
    QCOMPARE(m_messages, (QStringList{RewriteKickOff::DesplugarMsg, RewriteKickOff::DesplugarMsg}));
    // The requests to unplug must come before the driver screen. Only the first three screens are
    // compared, as the download and unpacking screens follow.
    QCOMPARE(m_screens.mid(0, 3), (QStringList{"formMsg", "formMsg", "NewDriversInstall"}));
    QCOMPARE(m_entries, (QStringList{"IsAnyBelconnected", "IsAnyBelconnected", "IsAnyBelconnected", "AllwinnerStep1"}));

    // media products and installed drivers skip the installation
    m_entries.clear();
    m_screens.clear();
    // Set by hand, so the second run does not depend on what the installation screen did to the
    // flag.
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), true);
    kickOff();
    QVERIFY(!m_screens.contains(QStringLiteral("NewDriversInstall")));
    // The list has no IsAnyBelconnected: with the drivers installed, the device is not even asked
    // to be unplugged.
    QCOMPARE(m_entries, QStringList{QStringLiteral("AllwinnerStep1")});
}

// Creates the application object and runs the slots. The .moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file, where its generated code has to be compiled in.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
