/*
 * Runs chip-specific rewrite screens from start to end against a scripted USB device, scripted
 * tools, a recording shell and a clock on which program time passes faster than real time. The
 * shared path is run(): it follows the screen's phase changes, times the device's arrival and the
 * tool's end from them, answers the closing dialog and keeps the ticks that the tests turn into
 * durations. The data rows pair run times and exit codes with the protocol code that must come
 * out. Product fields, file locations and the device delay have to be scripted before the phase
 * that uses them, while exit codes are worked out when the shell is asked.
 */
#include "support/OperationLog.h"
#include "support/TestClockScale.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/Wmi.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "rewriters/framework/RewriteServices.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/intel/TFormRegravaIntelStep1.h"
#include "rewriters/intel/TFormRegravaIntelStep2.h"
#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep1.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep2.h"
#include "rewriters/spreadtrum/TFormSpreadstrumRewriter.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include "widgets/PictureButton.h"
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <limits>

namespace {
// The flow's device on USB once program time reaches plugAt.
class TimedDevice : public Wmi {
public:
    QString id;
    QString caption = QStringLiteral("Dispositivo USB");
    qint64 plugAt = -1; // never
    // Decided by the clock at each question, so nobody has to plug the device in at the right
    // moment. With plugAt 8000 it is absent at tick 7999 and present at 8000; 0 means attached
    // from the start.
    bool present() const { return plugAt >= 0 && Platform::clock().tickCount() >= plugAt; }
    QList<WmiRow> query(const QString &wql) override
    {
        const auto q = WqlQuery::parse(wql);
        // The bridge is listed whether or not the flow's device is attached, so the query itself
        // has to single out the right row; a non-empty answer to a broad query proves nothing.
        QList<WmiRow> rows{WmiRow{{QStringLiteral("DeviceID"), QStringLiteral("PCI\\VEN_8086&DEV_A12F\\3&1")},
            {QStringLiteral("Caption"), QStringLiteral("Ponte PCI")},
            {QStringLiteral("Status"), QStringLiteral("OK")}}};
        if (present())
            rows << WmiRow{{QStringLiteral("DeviceID"), id}, {QStringLiteral("Caption"), caption},
                {QStringLiteral("Status"), QStringLiteral("OK")}};
        // A query that does not parse, or that asks for another class, gets an empty list.
        // Otherwise the parsed query does the selecting among the rows.
        return q && q->isClass(QStringLiteral("Win32_PnPEntity")) ? q->filter(rows) : QList<WmiRow>{};
    }
};

// The flow's tools run from the writing phase for `runMs` of program time
// (forever when negative), until ended. The tool the screen started runs
// until then too (status() is its exit code as the shell reports it): from
// its start, waiting for the device, to `until`, ending with `exitCode`.
class TimedTools : public Processes {
public:
    QStringList names;
    // The tick at which the tools end. Negative means no end is scripted: list() is then empty,
    // yet status() still reports a running tool, which is the state before the writing phase.
    qint64 until = -1;
    QStringList killed;
    quint32 exitCode = 0;
    bool ended = false; // ended by a kill
    quint32 status() const
    {
        // A kill outranks the script: the tool reports 1 from then on, even when exitCode is 0 or
        // its time had already come.
        if (ended)
            return 1;
        // With until at 25000 the tool is still active at tick 24999 and reports exitCode from
        // 25000 on. The check for a negative value keeps an unscripted tool from counting as
        // ended.
        return until >= 0 && Platform::clock().tickCount() >= until ? exitCode : ShellProcess::kStillActive;
    }
    QList<ProcessInfo> list() override
    {
        QList<ProcessInfo> out;
        // Strictly before, so a tool leaves the list at the same tick at which status() starts to
        // give its exit code. A negative until lists nothing.
        if (Platform::clock().tickCount() < until)
            for (const QString &n : names)
                out << ProcessInfo{100 + out.size(), 1, n};
        return out;
    }
    int killTree(const QString &imageName) override
    {
        killed << imageName;
        // Empties list() at once. Without the ended flag set next, this value alone would make
        // status() say that the tool is still running.
        until = -1;
        ended = true;
        return 1;
    }
};
} // namespace

// The Rockchip, Intel, Spreadtrum and Qualcomm flows on the shared rewrite
// screens, with a scripted device and tools on a scaled clock: each end,
// the command files, and the special steps of each flow.
class TestChipFlows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rockchip_data();
    void rockchip();
    void intel_data();
    void intel();
    void intelMode4StartsCflasherWithoutWaiting();
    void spreadtrum_data();
    void spreadtrum();
    void spreadtrumCancel();
    void qualcomm_data();
    void qualcomm();
    void qualcommHandOverIsWork();
    void qualcommProgrammerFailureEndsTheRun();
    void spreadtrumStopsDuringTheReadingPause_data();
    void spreadtrumStopsDuringTheReadingPause();

private:
    // Runs a progress screen (through its warning screen when given) to its
    // end, answering the success screen or the box.
    void run(TFormRegravaStep2 &screen, TFormRegravaStep1 *warning, bool success, qint64 toolRunMs,
        const std::function<void()> &duringRun = {});
    QList<RecordingShell::Execution> executions(const QString &fileName) const;
    QStringList logLines() const;
    // Whole seconds, rounded down: 2999 ms gives 2. It has a meaning only when the run reached
    // both the writing phase and its end, since an unreached phase leaves its tick at -1.
    qint64 endAfterWritingS() const { return (m_endTick - m_writingTick) / 1000; }

    std::unique_ptr<TestPlatform> m_platform;
    // Borrowed, like m_tools: init() hands ownership to Platform and keeps the pointers so that
    // tests can go on changing the script.
    TimedDevice *m_device = nullptr;
    TimedTools *m_tools = nullptr;
    std::unique_ptr<TestRunHost> m_host;
    std::unique_ptr<TrvUtils> m_rv;
    std::unique_ptr<Tlog> m_log;
    std::unique_ptr<TFormRegravacaoSucesso> m_sucesso;
    // After a successful run, the object name of the success screen; after a failed or cancelled
    // one, the texts of the message boxes. run() fills it.
    QStringList m_answered;
    // Program ticks at which the phases were entered, with -1 for a phase not reached. The
    // reading-pause test relies on this to show that waiting never began.
    qint64 m_writingTick = -1;
    qint64 m_endTick = -1;
    qint64 m_waitTick = -1;
    qint64 m_pauseTick = -1;
    qint64 m_plugAfterWaitMs = -1; // the device comes this long after the wait began (never when negative)
    void prepareQualcomm();
    void prepareSpreadtrum();
};

void TestChipFlows::init()
{
    // Registers the resources by hand, which Qt needs when they are linked in from a static
    // library.
    Q_INIT_RESOURCE(restovo);
    m_platform = std::make_unique<TestPlatform>();
    // Points the settings at a file in this test's own directory, before the state objects are
    // built. cleanup() unsets the variable so that the path does not outlive the directory.
    qputenv("RESTOVO_SETTINGS", m_platform->dir.filePath(QStringLiteral("restovo.ini")).toUtf8());
    auto device = std::make_unique<TimedDevice>();
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    m_device = device.get();
    Platform::setWmi(std::move(device));
    auto tools = std::make_unique<TimedTools>();
    m_tools = tools.get();
    Platform::setProcesses(std::move(tools));
    // Asked anew at each call, so the answer follows the clock and any kill. It ignores the file
    // name; the Qualcomm tests install their own function to tell two programs apart.
    m_platform->shell->exitCodeNow = [this](const QString &) { return m_tools->status(); };
    // At scale 400 a limit of 1200 s of program time passes in about 3 real seconds, which is what
    // makes the long time-out rows practical.
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(400)));
    m_host = std::make_unique<TestRunHost>();
    m_rv = std::make_unique<TrvUtils>();
    m_rv->SetHost(m_host.get());
    m_log = std::make_unique<Tlog>(m_rv.get());
    m_sucesso = std::make_unique<TFormRegravacaoSucesso>(m_rv.get());
    TProtocol::Initialize(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    // The device delay is reset along with the ticks: unless a test sets m_plugAfterWaitMs, the
    // device does not arrive at all.
    m_writingTick = m_endTick = m_waitTick = m_pauseTick = m_plugAfterWaitMs = -1;
    m_answered.clear();
}

void TestChipFlows::cleanup()
{
    // Users go before what they use: the success screen and the log were built on m_rv, m_rv
    // refers to the host, and the platform is released last.
    m_sucesso.reset();
    m_log.reset();
    m_rv.reset();
    m_host.reset();
    m_platform.reset();
    qunsetenv("RESTOVO_SETTINGS");
}

// Hooks the scripts to the phase changes, queues the answers to the dialogs, opens the screen and
// then waits until the answers are used up and the screen is hidden. m_plugAfterWaitMs must be set
// by the time the wait begins. A check that fails in here returns from run() alone, so the calling
// test still carries on with its own checks.
void TestChipFlows::run(TFormRegravaStep2 &screen, TFormRegravaStep1 *warning, bool success, qint64 toolRunMs,
    const std::function<void()> &duringRun)
{
    RewriteServices s{m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), m_sucesso.get()};
    screen.SetServices(s);
    if (warning)
        warning->SetServices(s, &screen);
    // The connection lasts as long as the screen, which belongs to the caller and outlives this
    // call; hence toolRunMs is captured by value. Showing the same screen in a second run() adds a
    // second connection, which does no harm as long as both runs pass the same toolRunMs.
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&, toolRunMs](TFormRegravaStep2::Phase p) {
        const qint64 now = Platform::clock().tickCount();
        switch (p) {
        case TFormRegravaStep2::Phase::Pausing: m_pauseTick = now; break;
        case TFormRegravaStep2::Phase::Waiting:
            m_waitTick = now;
            // The arrival counts from the start of the wait, however long the earlier phases took:
            // a wait entered at tick 40000 with a delay of 3000 brings the device at 43000. A
            // negative delay leaves plugAt as it was.
            if (m_plugAfterWaitMs >= 0)
                m_device->plugAt = now + m_plugAfterWaitMs;
            break;
        case TFormRegravaStep2::Phase::Writing:
            m_writingTick = now;
            // A negative run time becomes the largest tick, which the clock does not reach, so the
            // tool is listed as running until the screen gives up or is cancelled.
            m_tools->until = toolRunMs < 0 ? std::numeric_limits<qint64>::max() : now + toolRunMs;
            break;
        case TFormRegravaStep2::Phase::Ended: m_endTick = now; break;
        default: break;
        }
    });
    ModalAnswerer answers;
    // The progress screen is itself the first modal dialog. This step accepts it without closing
    // it, so that the next queued answer goes to the dialog that ends the run.
    answers.then([duringRun](QDialog *) {
        if (duringRun)
            duringRun();
    });
    // The expected result decides which closing dialog is answered: the success screen through its
    // Image1, or a message box through its BtnOk. A run that ends the other way is therefore not
    // answered as planned and fails the checks below.
    if (success)
        answers.then([this](QDialog *d) {
            m_answered << d->objectName();
            QTest::mouseClick(m_sucesso->Image1, Qt::LeftButton);
        });
    else
        answers.click(QStringLiteral("BtnOk"));
    // With a warning screen the test goes the user's way, and the click leads on to the progress
    // screen passed to SetServices(). Without one the progress screen is opened directly, and
    // ShowModal() returns when it has closed.
    if (warning) {
        warning->show();
        QTest::mouseClick(warning->BtnAvancao, Qt::LeftButton);
    } else {
        screen.ShowModal();
    }
    // Both time-outs are 30 s of real time, not program time. Waiting for the queue first makes
    // sure that the closing dialog did appear.
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isVisible(), 30000);
    QCOMPARE(answers.unexpected, QStringList());
    // The host must be told exactly once that the run is over. A test that calls run() again has
    // to set this counter back to 0 first.
    QCOMPARE(m_host->runEnds, 1);
    if (!success)
        m_answered = answers.messages;
}

// Copies the matching launches in the order they happened, so first() is the earliest. Case is
// ignored, as Windows does for file names.
QList<RecordingShell::Execution> TestChipFlows::executions(const QString &fileName) const
{
    QList<RecordingShell::Execution> out;
    for (const auto &e : m_platform->shell->executed)
        if (e.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            out << e;
    return out;
}

QStringList TestChipFlows::logLines() const
{
    return OperationLog::texts(m_log->record().log);
}

// ---------------------------------------------------------------- Rockchip

void TestChipFlows::rockchip_data()
{
    // plugAt is in ms after the wait began, not an absolute tick, and negative means never.
    // toolRunMs counts from the writing phase, and negative means no end. The last two columns
    // bound the program seconds from writing to the end of the run.
    QTest::addColumn<qint64>("plugAt");
    QTest::addColumn<qint64>("toolRunMs");
    QTest::addColumn<quint32>("exitCode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("minEndS");
    QTest::addColumn<int>("maxEndS");
    QTest::newRow("tool ends 2 s in: success") << qint64(3000) << qint64(2000) << 0u << "000" << 2 << 7;
    QTest::newRow("tool refuses its command line (status 2): failure")
        << qint64(3000) << qint64(500) << 2u << "003" << 0 << 7;
    // The tool never ends here, so the screen's own limit must end the run: not before 900 s, and
    // with 7 s of room for it to notice.
    QTest::newRow("still running past 900 s: failure") << qint64(3000) << qint64(-1) << 0u << "003" << 900 << 907;
    // The two zero bounds are not used: the test returns before the duration check when the code
    // is 002.
    QTest::newRow("device never in burn mode: not found") << qint64(-1) << qint64(-1) << 0u << "002" << 0 << 0;
}

void TestChipFlows::rockchip()
{
    QFETCH(qint64, plugAt);
    QFETCH(qint64, toolRunMs);
    QFETCH(quint32, exitCode);
    m_tools->exitCode = exitCode;
    QFETCH(QString, code);
    QFETCH(int, minEndS);
    QFETCH(int, maxEndS);
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemModelo = QStringLiteral("Tab 8 Wi-Fi");
    u.Servico.Produto.ItemBurnmode = 1;
    // The demo package TB800W.zip, unpacked into "tb800w/".
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1:8080/firmware/TB800W.zip");
    u.Servico.ItemIsoDirPath = BurnModeRouting::isoDirPath(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink);
    // Spelled out by hand instead of reusing ItemIsoDirPath, so a wrong folder from isoDirPath()
    // shows up as a difference in the command line.
    const QString image = u.Instalacao.ISODir + QStringLiteral("tb800w/update.img");
    u.Servico.RewriterName = QStringLiteral("act.exe");
    u.Servico.RewriterParam = QStringLiteral(" uf");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvrgrc/");
    // The screen's command file is read back from this folder later, so the folder has to exist
    // before the run.
    QDir().mkpath(u.Servico.RewriterPlace);
    TestFiles::writeFile(image, "img");
    m_device->id = QStringLiteral("USB\\VID_2207&PID_310C\\6&1");
    m_device->caption = QStringLiteral("Rockusb Device");
    m_tools->names = {QStringLiteral("act.exe")};
    TFormRegravaRockChipStep2 step2;
    TFormRegravaRockChipStep1 step1;
    QCOMPARE(step2.ObsHome->text(),
        QStringLiteral("OBS. Caso seu dispositivo não tenha o botão de volume, use a tecla HOME"));
    // The maker's device still attached: the warning screen refuses.
    if (plugAt >= 0) {
        ModalAnswerer refuse;
        refuse.click(QStringLiteral("BtnOk"));
        // Tick 0 has already passed, so the device counts as attached at once. The row without a
        // device skips this block.
        m_device->plugAt = 0;
        RewriteServices s{m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), m_sucesso.get()};
        step1.SetServices(s, &step2);
        QTest::mouseClick(step1.BtnAvancao, Qt::LeftButton);
        QCOMPARE(refuse.messages, QStringList{TFormRegravaStep1::ConectadoMsg});
        // Unplugs the device again. Otherwise the warning screen would refuse a second time in
        // run() and the progress screen would not open.
        m_device->plugAt = -1;
    }
    m_plugAfterWaitMs = plugAt;
    run(step2, &step1, code == QLatin1String("000"), toolRunMs);
    QCOMPARE(TProtocol::CodigoErro(), code);
    // The parameter brings its own leading space, so two spaces follow the name: "act.exe" + " " +
    // " uf" + the quoted image. The space after the closing quote is part of the expected text
    // too.
    const QString line = QStringLiteral("act.exe  uf \"") + image + QStringLiteral("\" ");
    if (code == QLatin1String("002")) {
        // No tool was started; the not-found kill shows its console.
        QCOMPARE(executions(QStringLiteral("RgRockchip.bat")).size(), 0);
        QCOMPARE(executions(QStringLiteral("taskkill.exe")).size(), 1);
        QVERIFY(!executions(QStringLiteral("taskkill.exe")).first().hide);
        // The screen must keep looking for more than 1200 s of program time before it reports the
        // device as not found.
        QVERIFY(m_endTick - m_waitTick > 1200 * 1000);
        return;
    }
    // The tool starts only once the device is found.
    QCOMPARE(logLines().mid(0, 2), (QStringList{"Aguardando detecção do dispositivo", "Command: " + line}));
    QCOMPARE(TestFiles::readFile(u.Servico.RewriterPlace + QStringLiteral("RgRockchip.bat")), (line + "\r\n").toUtf8());
    QCOMPARE(executions(QStringLiteral("RgRockchip.bat")).size(), 1);
    QCOMPARE(executions(QStringLiteral("taskkill.exe")).first().parameters, QStringLiteral("/T /F /IM act.exe"));
    QVERIFY2(endAfterWritingS() >= minEndS && endAfterWritingS() <= maxEndS,
        qPrintable(QString::number(endAfterWritingS())));
    // value(0) gives an empty string when no box was answered, so a missing message fails the
    // check instead of reading past the end of the list.
    if (code == QLatin1String("003"))
        QVERIFY(m_answered.value(0).contains(QStringLiteral("15 segundos")));
}

// ---------------------------------------------------------------- Intel

void TestChipFlows::intel_data()
{
    QTest::addColumn<qint64>("plugAt");
    QTest::addColumn<qint64>("toolRunMs");
    QTest::addColumn<quint32>("exitCode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("minEndS");
    QTest::addColumn<int>("maxEndS");
    // The exit code is 0, yet the run must fail: 20 s is too short to count as a finished rewrite,
    // while the next row succeeds with the same code after 100 s.
    QTest::newRow("tool ends 20 s in: failure") << qint64(5000) << qint64(20000) << 0u << "003" << 20 << 27;
    QTest::newRow("tool ends 100 s in: success") << qint64(5000) << qint64(100000) << 0u << "000" << 100 << 107;
    // The opposite case: the run is long enough, but a non-zero exit code still makes it a
    // failure.
    QTest::newRow("tool ends 150 s in with status 1: failure")
        << qint64(5000) << qint64(150000) << 1u << "003" << 150 << 157;
    QTest::newRow("still running past 470 s: failure") << qint64(5000) << qint64(-1) << 0u << "003" << 470 << 477;
    // The device turns up at 101.5 s, after the wait should have been given up at about 100 s, so
    // it must come too late to be used.
    QTest::newRow("device found after 101 s: not found") << qint64(101500) << qint64(-1) << 0u << "002" << 0 << 0;
}

void TestChipFlows::intel()
{
    QFETCH(qint64, plugAt);
    QFETCH(qint64, toolRunMs);
    QFETCH(quint32, exitCode);
    m_tools->exitCode = exitCode;
    QFETCH(QString, code);
    QFETCH(int, minEndS);
    QFETCH(int, maxEndS);
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemModelo = QStringLiteral("Neo X");
    u.Servico.Produto.ItemBurnmode = 8;
    // This path takes its image folder from ItemIsoPlace, whereas burn mode 4 below takes it from
    // ItemIsoDirPath.
    u.Servico.ItemIsoPlace = u.Instalacao.ISODir + QStringLiteral("P4001_v1/");
    u.Servico.RewriterName = QStringLiteral("DownloadTool.exe");
    u.Servico.RewriterParam = QStringLiteral(" -c USB1 --erase-mode=2");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvintel/");
    QDir().mkpath(u.Servico.RewriterPlace);
    m_device->id = QStringLiteral("USB\\VID_8087&PID_07F6\\7&2");
    m_tools->names = {QStringLiteral("DownloadTool.exe")};
    TFormRegravaIntelStep2 step2;
    TFormRegravaIntelStep1 step1;
    m_plugAfterWaitMs = plugAt;
    run(step2, &step1, code == QLatin1String("000"), toolRunMs);
    QCOMPARE(TProtocol::CodigoErro(), code);
    // regrava.bat in the working folder: one line naming the 13 images in order.
    const QByteArray bat = TestFiles::readFile(u.Instalacao.ExecPath + QStringLiteral("regrava.bat"));
    QVERIFY(bat.startsWith(
        "DownloadTool.exe -c USB1 --erase-mode=2 \"" + (u.Servico.ItemIsoPlace + "boot.fls\"").toUtf8()));
    QVERIFY(bat.endsWith((u.Servico.ItemIsoPlace + "userdata.fls\"\r\n").toUtf8()));
    // ItemIsoPlace already ends in a slash; joining it to a file name with another one would show
    // up here.
    QVERIFY(!bat.contains("//"));
    QCOMPARE(bat.count(".fls\""), 13);
    // These checks also run for the 002 row: unlike Rockchip, this flow starts its tool before the
    // device has been found.
    const auto started = executions(u.Instalacao.ExecPath + QStringLiteral("regrava.bat"));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().workingDir, u.Servico.RewriterPlace);
    QVERIFY(started.first().parameters.startsWith(QStringLiteral(" -c USB1 --erase-mode=2 \"")));
    QCOMPARE(logLines().value(1), QStringLiteral("Command: Downloadtool.exe ") + started.first().parameters);
    const auto kills = executions(QStringLiteral("taskkill.exe"));
    QCOMPARE(kills.size(), 1);
    QCOMPARE(kills.first().parameters, QStringLiteral("/T /F /IM DownloadTool.exe"));
    if (code == QLatin1String("002")) {
        QVERIFY(!kills.first().hide);
        // Allows 100 to 102 s, which shows that the screen gave up on its own limit and not
        // because of the device scripted for 101.5 s.
        const qint64 waitedS = (m_endTick - m_waitTick) / 1000;
        QVERIFY2(waitedS >= 100 && waitedS <= 102, qPrintable(QString::number(waitedS)));
        return;
    }
    QVERIFY2(endAfterWritingS() >= minEndS && endAfterWritingS() <= maxEndS,
        qPrintable(QString::number(endAfterWritingS())));
    if (code == QLatin1String("003"))
        QCOMPARE(m_answered,
            QStringList{QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente")});
}

// Takes the direct path: no warning screen, and the tool is launched by name with the image folder
// as its argument, not through a command file. The absence of regrava.bat is checked for that
// reason.
void TestChipFlows::intelMode4StartsCflasherWithoutWaiting()
{
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemModelo = QStringLiteral("Tab 10 Pro");
    u.Servico.Produto.ItemBurnmode = 4;
    u.Servico.ItemIsoDirPath = u.Instalacao.ISODir + QStringLiteral("TB1000P_v1/");
    u.Servico.RewriterName = QStringLiteral("cflasher.exe");
    u.Servico.RewriterParam = QStringLiteral(" -f ");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvcflasher/");
    m_device->id = QStringLiteral("USB\\VID_8087&PID_092A\\7&2");
    m_tools->names = {QStringLiteral("cflasher.exe")};
    m_plugAfterWaitMs = 5000;
    TFormRegravaIntelStep2 step2;
    // The tool starts, the device is looked for while it runs, and the tool
    // ending 100 s into the writing is a success as for DownloadTool.exe.
    run(step2, nullptr, true, 100000);
    const auto ran = executions(QStringLiteral("cflasher.exe"));
    QCOMPARE(ran.size(), 1);
    // RewriterParam ends in a space and another one precedes the quote, hence the two spaces after
    // -f.
    QCOMPARE(ran.first().parameters, QStringLiteral(" -f  \"") + u.Servico.ItemIsoDirPath + QStringLiteral("\" "));
    QCOMPARE(ran.first().workingDir, u.Servico.RewriterPlace);
    QVERIFY(!QFile::exists(u.Instalacao.ExecPath + QStringLiteral("regrava.bat")));
    // The order is the point here: the call and its command line are logged before the wait for
    // the device, so the tool was started first.
    QCOMPARE(logLines().mid(0, 3),
        (QStringList{"Chamando regravador", "Command: Downloadtool.exe " + ran.first().parameters,
            "Aguardando Detecção de dispostivo"}));
    QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    QVERIFY2(endAfterWritingS() >= 100 && endAfterWritingS() <= 107, qPrintable(QString::number(endAfterWritingS())));
}

// ---------------------------------------------------------------- Spreadtrum

void TestChipFlows::spreadtrum_data()
{
    // pauseS is how long the reading pause must last before the wait begins, and pauseBar is the
    // maximum of the progress bar meanwhile. They are separate: button 1 pauses for 60 s while its
    // bar still goes to 300.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("toolRunMs");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("pauseS");
    QTest::addColumn<int>("pauseBar");
    QTest::addColumn<bool>("battery");
    QTest::addColumn<QString>("instruction");
    // E is the shortest writing time that counts as success. The same 45 s passes here, where 40 s
    // is enough, and fails in the next row, where 90 s is needed.
    QTest::newRow("button 1: 60 s reading, ends 45 s in: success (E 40 s)")
        << "B1"
        << "330" << qint64(45000) << "000" << 60 << 300 << false << "botão número 1(UM)";
    QTest::newRow("plain: ends 45 s in: failure (E 90 s)")
        << "P5001"
        << "301" << qint64(45000) << "003" << 300 << 300 << false << "volume - (menos)";
    // Here the id and not the model code lengthens the pause, and the bar grows with it. The 120 s
    // of writing exceed the 90 s needed.
    QTest::newRow("catalogue id 256: 480 s reading")
        << "P5003"
        << "256" << qint64(120000) << "000" << 480 << 480 << false << "volume - (menos)";
    QTest::newRow("button 5: battery panel, still running past 1200 s")
        << "B5"
        << "331" << qint64(-1) << "003" << 300 << 300 << true << "botão número 5";
}

void TestChipFlows::spreadtrum()
{
    QFETCH(QString, codigo);
    QFETCH(QString, id);
    QFETCH(qint64, toolRunMs);
    QFETCH(QString, code);
    QFETCH(int, pauseS);
    QFETCH(int, pauseBar);
    QFETCH(bool, battery);
    QFETCH(QString, instruction);
    // Puts the codes B1 and B5 of the data rows into their button sets before the screen is built.
    // P5001 and P5003 stay outside both and get the plain instruction.
    AppSettings::setValue(QStringLiteral("models/spreadtrumButton1"), QStringList{"B1"});
    AppSettings::setValue(QStringLiteral("models/spreadtrumButton5"), QStringList{"B5"});
    // Has to come before the row's values are assigned, since it writes its own code and id into
    // the same fields.
    prepareSpreadtrum();
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemCodigo = codigo;
    u.Servico.Produto.ItemIDdispositivo = id;
    TFormSpreadstrumRewriter screen;
    bool pzaapShown = false;
    int barMaxDuringPause = 0;
    bool panelHiddenDuringPause = false;
    QString waitInstruction;
    // Samples the widgets at the moment of the phase change, because later phases alter them and
    // nothing could be read back after the run.
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Pausing) {
            // isVisibleTo() tells whether the panel would show with its screen, so the result does
            // not depend on whether the screen itself is visible yet.
            pzaapShown = screen.PZaap->isVisibleTo(&screen);
            barMaxDuringPause = screen.AbProgress->maximum();
            panelHiddenDuringPause = !screen.Panel1->isVisibleTo(&screen);
            m_plugAfterWaitMs = 3000;
        }
        // Read inside the signal, so the screen must have set the instruction before it announces
        // the waiting phase.
        if (p == TFormRegravaStep2::Phase::Waiting)
            waitInstruction = screen.Msg->text();
    });
    run(screen, nullptr, code == QLatin1String("000"), toolRunMs);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(pzaapShown, battery);
    QCOMPARE(barMaxDuringPause, pauseBar);
    QVERIFY(panelHiddenDuringPause);
    QVERIFY2(waitInstruction.contains(instruction), qPrintable(waitInstruction));
    // Counts from the start of the pause to the start of the wait, in whole seconds: the 60 s row
    // accepts 55 to 80, the 480 s row 475 to 500.
    const qint64 pausedS = (m_waitTick - m_pauseTick) / 1000;
    // Room for a loaded machine: each real millisecond is 400 program ones.
    QVERIFY2(pausedS >= pauseS - 5 && pausedS <= pauseS + 20, qPrintable(QString::number(pausedS)));
    // The package name is the file that prepareSpreadtrum() put into the folder, the same for
    // every row. It contains a space, so the quotes in the command line matter.
    const QString line = QStringLiteral("CmdDloader.exe  -C -pac \"") + u.Servico.ItemIsoDirPath
        + QStringLiteral("P5001 v1.pac\" -port 7");
    QCOMPARE(
        TestFiles::readFile(u.Servico.RewriterPlace + QStringLiteral("RgSpreadstrum.bat")), (line + "\r\n").toUtf8());
    QCOMPARE(
        logLines().mid(0, 3), (QStringList{"Chamando regravador", "Command: " + line, "Lendo arquivo de firmware..."}));
    const auto kills = executions(QStringLiteral("taskkill.exe"));
    // Both programs must be ended, UpgradeDownload.exe before CmdDloader.exe, whether the run
    // succeeded or failed.
    QCOMPARE(kills.size(), 2);
    QCOMPARE(kills.first().parameters, QStringLiteral("/T /F /IM UpgradeDownload.exe"));
    QCOMPARE(kills.last().parameters, QStringLiteral("/T /F /IM CmdDloader.exe"));
    if (toolRunMs < 0)
        QVERIFY(endAfterWritingS() > 1200 && endAfterWritingS() <= 1207);
}

void TestChipFlows::spreadtrumCancel()
{
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemCodigo = QStringLiteral("P5001");
    u.Servico.Produto.ItemBurnmode = 12;
    u.Servico.ItemPort = QStringLiteral("7");
    u.Servico.ItemIsoDirPath = u.Instalacao.ISODir + QStringLiteral("P5002_v1/");
    u.Servico.RewriterName = QStringLiteral("CmdDloader.exe");
    u.Servico.RewriterParam = QStringLiteral(" -C -pac");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvspd/");
    m_device->id = QStringLiteral("USB\\VID_1782&PID_4D00\\5&1");
    TFormSpreadstrumRewriter screen;
    QString waitInstruction;
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Waiting) {
            waitInstruction = screen.Msg->text();
            // A zero timer delays the click until control is back in the event loop, so the screen
            // is not cancelled from inside its own phase signal.
            QTimer::singleShot(0, &screen, [&] { QTest::mouseClick(screen.BtnSairSemRegravar, Qt::LeftButton); });
        }
    });
    // m_plugAfterWaitMs is still -1, so no device arrives and the waiting phase lasts until the
    // click ends it.
    run(screen, nullptr, false, -1);
    QCOMPARE(m_answered, QStringList{QStringLiteral("Cancelado pelo usuario")});
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("007"));
    QCOMPARE(m_log->record().status, QStringLiteral("regravação cancelada pelo usuário"));
    // Burn mode 12 outside every set: volume +.
    QVERIFY(waitInstruction.contains(QStringLiteral("volume + (MAIS)")));
    QCOMPARE(
        executions(QStringLiteral("taskkill.exe")).first().parameters, QStringLiteral("/T /F /IM UpgradeDownload.exe"));
}

// ---------------------------------------------------------------- Qualcomm

void TestChipFlows::qualcomm_data()
{
    QTest::addColumn<qint64>("toolRunMs");
    QTest::addColumn<QString>("cancel"); // how the user stops: the SAIR button, Esc or the window's close
    QTest::addColumn<QString>("code");
    QTest::newRow("programs run 100 s: success") << qint64(100000) << ""
                                                 << "000";
    QTest::newRow("programs end 20 s in: failure") << qint64(20000) << ""
                                                   << "003";
    QTest::newRow("still running past 470 s: failure") << qint64(-1) << ""
                                                       << "003";
    // In the three cancel rows the tool never ends by itself, and the click comes long before the
    // 470 s limit, so code 007 can only come from the user's action.
    QTest::newRow("cancel") << qint64(-1) << "SAIR"
                            << "007";
    QTest::newRow("Esc is SAIR") << qint64(-1) << "esc"
                                 << "007";
    QTest::newRow("the window's close is SAIR") << qint64(-1) << "close"
                                                << "007";
}

void TestChipFlows::qualcomm()
{
    QFETCH(qint64, toolRunMs);
    QFETCH(QString, cancel);
    QFETCH(QString, code);
    prepareQualcomm();
    TrvUtils &u = *m_rv;
    m_tools->names = {QStringLiteral("QSaharaServer.exe"), QStringLiteral("fh_loader.exe")};
    // The programmer has done its part at the first check; the loader runs as scripted.
    m_platform->shell->exitCodeNow = [this](const QString &name) {
        return name == QLatin1String("RgServerQsahara.bat") ? 0u : m_tools->status();
    };
    TFormQualCommRewriter screen;
    if (!cancel.isEmpty())
        connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
            if (p == TFormRegravaStep2::Phase::Writing)
                QTimer::singleShot(50, &screen, [&] {
                    if (cancel == QLatin1String("esc"))
                        QTest::keyClick(&screen, Qt::Key_Escape);
                    else if (cancel == QLatin1String("close"))
                        screen.close();
                    else
                        QTest::mouseClick(screen.BtnSairSemRegravar, Qt::LeftButton);
                });
        });
    run(screen, nullptr, code == QLatin1String("000"), toolRunMs);
    QCOMPARE(TProtocol::CodigoErro(), code);
    // The programmer, then the loader, each through its command file.
    const QString folder = u.Servico.ItemIsoDirPath;
    // ItemPort 12 becomes \\.\com12, the form that Windows requires for port numbers above 9.
    QCOMPARE(TestFiles::readFile(u.Servico.RewriterPlace + QStringLiteral("RgServerQsahara.bat")),
        ("QSaharaServer.exe  -p \\\\.\\com12 -s \"13:" + folder + "prog_emmc_firehose_8953_ddr.mbn\" -b \"" + folder
            + "\"\r\n")
            .toUtf8());
    const QString loader = "fh_loader.exe --port=\\\\.\\com12 --sendxml=rawprogram_unsparse.xml,patch0.xml "
                           "--search_path=\""
        + folder + "\" --noprompt --showpercentagecomplete --memoryname=eMMC --reset";
    QCOMPARE(
        TestFiles::readFile(u.Servico.RewriterPlace + QStringLiteral("RgQualComm.bat")), (loader + "\r\n").toUtf8());
    // Lists every launch, with the parameters added for taskkill.exe so that the two kills can be
    // told apart. Comparing the whole list also catches an extra launch or a wrong order.
    QStringList order;
    for (const auto &e : m_platform->shell->executed)
        order << e.fileName
                + (e.fileName == QLatin1String("taskkill.exe") ? QLatin1Char(' ') + e.parameters : QString());
    QCOMPARE(order,
        (QStringList{"RgServerQsahara.bat", "RgQualComm.bat", "taskkill.exe /T /F /IM fh_loader.exe",
            "taskkill.exe /T /F /IM QSaharaServer.exe"}));
    QCOMPARE(logLines().mid(0, 2), (QStringList{"Chamando regravador", "Command: " + loader}));
    // After the loader starts the bar begins again and the instructions show.
    QVERIFY(screen.Panel1->isVisibleTo(&screen));
    QCOMPARE(screen.AbProgress->maximum(), 480);
    if (code == QLatin1String("000"))
        QCOMPARE(m_answered, QStringList{QStringLiteral("TFormRegravacaoSucesso")});
    if (toolRunMs < 0 && cancel.isEmpty())
        QVERIFY(endAfterWritingS() > 470 && endAfterWritingS() <= 477);
}

// Names the loader as the rewriter and creates the folder for both command files. It leaves
// m_tools alone, so each test scripts its own processes.
void TestChipFlows::prepareQualcomm()
{
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemModelo = QStringLiteral("Max 6.5");
    u.Servico.Produto.ItemCodigo = QStringLiteral("P6501");
    u.Servico.Produto.ItemBurnmode = 9;
    u.Servico.ItemPort = QStringLiteral("12");
    u.Servico.ItemIsoDirPath = u.Instalacao.ISODir + QStringLiteral("P6501_v1/");
    u.Servico.RewriterName = QStringLiteral("fh_loader.exe");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvqcom/");
    QDir().mkpath(u.Servico.RewriterPlace);
}

void TestChipFlows::qualcommHandOverIsWork()
{
    // The programmer works 30 s without showing in the process list (as
    // between its end and the loader's start); then the loader runs 100 s.
    prepareQualcomm();
    m_tools->names = {};
    qint64 writing = -1;
    bool released = false; // "Pode soltar" shown during the programmer stage
    m_platform->shell->exitCodeNow = [&](const QString &name) -> quint32 {
        if (name != QLatin1String("RgServerQsahara.bat"))
            return m_tools->status();
        // For the first 30 s of writing the program reports that it is running although the
        // process list is empty, so the screen must go by the exit code and not take the empty
        // list for an end.
        if (Platform::clock().tickCount() - writing < 30000)
            return ShellProcess::kStillActive;
        m_tools->names = {QStringLiteral("fh_loader.exe")};
        // Moves the end that run() had set at 100 s after writing began: the loader now starts at
        // 30 s and runs 100 s more, which gives the 130 to 137 s checked below.
        m_tools->until = Platform::clock().tickCount() + 100000;
        return 0;
    };
    // The same screen twice: each showing launches its programs.
    TFormQualCommRewriter screen;
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Writing)
            writing = Platform::clock().tickCount();
    });
    QTimer probe;
    // Samples the message every 5 real ms, about 2 s of program time, and keeps a hit once seen. A
    // text shown briefly and then replaced would not be found by looking at the end.
    connect(&probe, &QTimer::timeout, this, [&] {
        if (screen.stage() == TFormQualCommRewriter::Stage::Programmer)
            released = released || screen.Msg->text().contains(QStringLiteral("Pode soltar"));
    });
    probe.start(5);
    for (int showing = 1; showing <= 2; ++showing) {
        m_host->runEnds = 0;
        m_rv->CloseprocessAlreadyCalled = false; // each showing is a run of its own
        // Each showing must launch each program exactly once; launches left from the first showing
        // would spoil the counts of the second.
        m_platform->shell->executed.clear();
        run(screen, nullptr, true, 100000);
        // run() scripts the tools from the writing phase: the programmer's script sets them again.
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
        QVERIFY2(
            endAfterWritingS() >= 130 && endAfterWritingS() <= 137, qPrintable(QString::number(endAfterWritingS())));
        QVERIFY(!released);
        // The counterpart of the probe: the release text must be there at the end, so it did
        // appear, but not before the loader stage.
        QCOMPARE(screen.Msg->text(), QStringLiteral("Pode soltar os botões. Aguarde o término do processo"));
        QCOMPARE(executions(QStringLiteral("RgServerQsahara.bat")).size(), 1);
        QCOMPARE(executions(QStringLiteral("RgQualComm.bat")).size(), 1);
        // Puts the script back to its starting state. Names left here would list the loader during
        // the next programmer stage, and a set ended flag would make status() report 1.
        m_tools->names = {};
        m_tools->ended = false;
    }
}

// The first program ends with code 1 after 10 s of writing. The run must then stop at once,
// without launching the loader and without waiting for the time limit.
void TestChipFlows::qualcommProgrammerFailureEndsTheRun()
{
    prepareQualcomm();
    m_tools->names = {QStringLiteral("QSaharaServer.exe")};
    qint64 writing = -1;
    m_platform->shell->exitCodeNow = [&](const QString &) -> quint32 {
        // The test for a negative value matters: before the phase begins, writing is -1, and the
        // subtraction alone could already exceed 10000 and report a failure too early.
        return writing >= 0 && Platform::clock().tickCount() - writing >= 10000 ? 1 : ShellProcess::kStillActive;
    };
    TFormQualCommRewriter screen;
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Writing)
            writing = Platform::clock().tickCount();
    });
    run(screen, nullptr, false, -1);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    QVERIFY2(endAfterWritingS() >= 10 && endAfterWritingS() <= 13, qPrintable(QString::number(endAfterWritingS())));
    QCOMPARE(executions(QStringLiteral("RgQualComm.bat")).size(), 0);
    QVERIFY(logLines().contains(QStringLiteral("Regravador encerrado (QSaharaServer.exe, código 1)")));
}

// A complete plain case: code P5001 with id 301 gives the 300 s pause. Tests that need another
// model overwrite the fields afterwards. Both program names are scripted, since the flow ends
// both.
void TestChipFlows::prepareSpreadtrum()
{
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemModelo = QStringLiteral("Zap 5");
    u.Servico.Produto.ItemCodigo = QStringLiteral("P5001");
    u.Servico.Produto.ItemIDdispositivo = QStringLiteral("301");
    u.Servico.Produto.ItemBurnmode = 6;
    u.Servico.ItemPort = QStringLiteral("7");
    u.Servico.ItemIsoDirPath = u.Instalacao.ISODir + QStringLiteral("P5001_v1/");
    u.Servico.RewriterName = QStringLiteral("CmdDloader.exe");
    u.Servico.RewriterParam = QStringLiteral(" -C -pac");
    u.Servico.RewriterPlace = u.Instalacao.ExecPath + QStringLiteral("Rewriters/_rvspd/");
    QDir().mkpath(u.Servico.RewriterPlace);
    TestFiles::writeFile(u.Servico.ItemIsoDirPath + QStringLiteral("P5001 v1.pac"), "pac");
    m_device->id = QStringLiteral("USB\\VID_1782&PID_4D00\\5&1");
    m_tools->names = {QStringLiteral("CmdDloader.exe"), QStringLiteral("UpgradeDownload.exe")};
}

void TestChipFlows::spreadtrumStopsDuringTheReadingPause_data()
{
    QTest::addColumn<bool>("cancel"); // SAIR 10 s into the pause; else the tool ends then with status 2
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("SAIR: cancelled at once") << true << "007"
                                             << "Cancelado pelo usuario";
    QTest::newRow("the tool ends: failure at once")
        << false << "003"
        << "Não foi possível iniciar o processo de recuperação, favor tentar novamente\r\n\r\nIMPORTANTE: segure o "
           "botao de ligar/desligar por 15 segundos para ter certeza que o dispositivo saiu do modo de regravação "
           "ANTES DE TENTAR NOVAMENTE";
}

// Both ways of stopping are scripted 10 s after the pause begins, and both must end the run there.
// The tool's case shows that its exit code is watched during the pause too, not just while
// writing.
void TestChipFlows::spreadtrumStopsDuringTheReadingPause()
{
    QFETCH(bool, cancel);
    QFETCH(QString, code);
    QFETCH(QString, message);
    prepareSpreadtrum();
    TFormSpreadstrumRewriter screen;
    qint64 pausing = -1;
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p != TFormRegravaStep2::Phase::Pausing)
            return;
        pausing = Platform::clock().tickCount();
        // timerInterval() turns program time into timer time, so 10000 ms become about 25 real ms
        // at scale 400. A plain 10000 would fire long after the pause.
        if (cancel)
            QTimer::singleShot(Platform::clock().timerInterval(10000), &screen,
                [&] { QTest::mouseClick(screen.BtnSairSemRegravar, Qt::LeftButton); });
    });
    if (!cancel)
        m_platform->shell->exitCodeNow = [&](const QString &) -> quint32 {
            return pausing >= 0 && Platform::clock().tickCount() - pausing >= 10000 ? 2 : ShellProcess::kStillActive;
        };
    run(screen, nullptr, false, -1);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(m_answered, QStringList{message});
    // At once, not when the 300 s reading pause is over.
    const qint64 endedS = (m_endTick - pausing) / 1000;
    // The lower bound rules out an end before the scripted moment. The upper one leaves room for a
    // slow machine and still lies far below 300 s.
    QVERIFY2(endedS >= 10 && endedS < 60, qPrintable(QString::number(endedS)));
    // Still the -1 from init(): the run went from the pause straight to its end, without entering
    // the wait for the device.
    QCOMPARE(m_waitTick, qint64(-1));
}

QTEST_MAIN(TestChipFlows)
#include "tst_chipflows.moc"
