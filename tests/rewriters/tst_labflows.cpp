/*
 * Runs the two-step rewrite screens of four chip families against a simulated device and tool,
 * then checks what is left in the protocol, the operation log and the lab's tools.log. A row first
 * has prepare() fill the global service record and install the tool under the name the flow
 * starts; the test adds firmware files where the row needs them, and run() starts the flow,
 * answers its dialogs and returns their messages. Plugging and unplugging follow the phase changes
 * of the second screen, so they keep step with the flow. Screens and platform services are
 * process-wide, so init() sets them up and cleanup() takes them down around each row.
 */
#include "support/OperationLog.h"
#include "support/TestClockScale.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxWmi.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "recovery/FlowEntryPoints.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep1.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep2.h"
#include "rewriters/mtk/TFormRegravaMtkStep1.h"
#include "rewriters/intel/TFormRegravaIntelStep1.h"
#include "rewriters/intel/TFormRegravaIntelStep2.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep1.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep2.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "transfers/FirmwareUnpackPlan.h"
#include "transfers/ToolPackageRules.h"
#include "widgets/ModalScreen.h"
#include "widgets/PictureButton.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

// The MediaTek and Allwinner flows end to end on the device lab: the
// program's own screens and wiring, the real batch runner starting the
// lab's simulated tool from its command file, the simulated device plugged
// and unplugged in the lab, and the program's clock scaled like the tools'.
class TestLabFlows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mediatek_data();
    void mediatek();
    void allwinner_data();
    void allwinner();
    void toolEnds_data();
    void toolEnds();

private:
    // One run's plan. The handlers that run() installs copy it, because they stay connected after
    // run() has returned.
    struct Script {
        // Requested speed-up of the program's clock; run() passes it through testClockScale(),
        // whose result is the factor used.
        double scale = 100;
        QString family; // lab scenario family
        QString scenario; // success, early-exit, hang
        QString kind; // lab device kind
        bool plug = true; // plug the device once the screen waits for it
        qint64 unplugAfterMs = -1; // program ms into the writing phase; -1 never (the tool decides)
        QString shots; // with RESTOVO_SHOTS_DIR set: pictures of the screens, names starting so
    };
    void prepare(const QString &tool, int mode, const QString &codigo);
    // Shows the flow's warning screen, goes on and answers every screen
    // until the run ends; returns the messages seen.
    QStringList run(TFormRegravaStep1 *step1, TFormRegravaStep2 *step2, const Script &s);
    QStringList logLines() const;
    QByteArray toolsLog() const { return TestFiles::readFile(m_lab + QStringLiteral("/tools.log")); }
    int lab(const QStringList &args) const;
    bool toolRunning(const QString &name) const;
    void checkEnd(const QString &status, const QString &code, const QString &line);

    QString m_bin;
    // Lies inside m_labDir and is also exported as RESTOVO_LAB_ROOT, so the lab command, the tools
    // and the test look at one folder.
    QString m_lab;
    std::unique_ptr<QTemporaryDir> m_labDir;
    std::unique_ptr<TestPlatform> m_platform;
    // Object names of the dialogs the modal handler was called for, in order of appearance.
    QStringList m_screens;
};

// With the variable unset the path starts at /tools and the check fails here; Qt Test then skips
// the test functions instead of failing each row for the same reason.
void TestLabFlows::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    QVERIFY(QFileInfo::exists(m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool")));
}

// The order matters. RESTOVO_LAB_ROOT is set before lab() because a QProcess hands its environment
// down when it starts, and the lab exists before LinuxWmi is pointed at it. The screens come last,
// with the lab's services already in place.
void TestLabFlows::init()
{
    m_labDir = std::make_unique<QTemporaryDir>();
    m_lab = m_labDir->filePath(QStringLiteral("lab"));
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    QCOMPARE(lab({QStringLiteral("init")}), 0);
    m_platform = std::make_unique<TestPlatform>();
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    // the machine is the lab: its devices, the real batch runner and process list
    Platform::setShell(std::make_unique<LinuxShell>());
    Platform::setWmi(std::make_unique<LinuxWmi>(QStringLiteral("/"), m_lab));
    Platform::setProcesses(std::make_unique<LinuxProcesses>());
    CreateScreens();
    m_screens.clear();
}

// The modal handler goes first, since it refers to a local list of a run() that has returned.
// Tools are killed while the process service set in init() is still there, and the lab's folder is
// removed last, after everything that uses it. A tool added to a row needs its name here too.
void TestLabFlows::cleanup()
{
    ModalDriver::setHandler({});
    // nothing the lab started may outlive a test
    Platform::processes().killTree(QStringLiteral("flash_tool.exe"));
    Platform::processes().killTree(QStringLiteral("SpDT.exe"));
    Platform::processes().killTree(QStringLiteral("LiveConsole.exe"));
    Platform::processes().killTree(QStringLiteral("act.exe"));
    Platform::processes().killTree(QStringLiteral("cflasher.exe"));
    Platform::processes().killTree(QStringLiteral("DownloadTool.exe"));
    DestroyScreens();
    m_platform.reset();
    qunsetenv("RESTOVO_LAB_ROOT");
    qunsetenv("RESTOVO_CLOCK_SCALE");
    m_labDir.reset();
}

// Blocks until the lab command ends, for at most 20 real seconds, and returns -1 if it fails to
// start or takes longer. No event loop runs meanwhile, so the screens' timers wait while the
// program's clock goes on.
int TestLabFlows::lab(const QStringList &args) const
{
    QProcess p;
    p.start(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args);
    if (!p.waitForFinished(20000))
        return -1;
    return p.exitCode();
}

// Case is ignored, so the process list may spell the tool's name differently from the row.
bool TestLabFlows::toolRunning(const QString &name) const
{
    return Platform::processes().captions().contains(name, Qt::CaseInsensitive);
}

// Leaves the global service record as a flow expects to find it, deriving folders and parameters
// with the program's own routing code so that the rows follow changes there. It writes no firmware
// files: the caller puts them into ItemIsoPlace afterwards, or leaves them out to have the tool
// refuse its command line.
void TestLabFlows::prepare(const QString &tool, int mode, const QString &codigo)
{
    TrvUtils &u = *rvUtils;
    u.Servico.Produto.ItemModelo = QStringLiteral("Produto de teste");
    u.Servico.Produto.ItemCodigo = codigo;
    u.Servico.Produto.ItemIDdispositivo = QStringLiteral("104");
    u.Servico.Produto.ItemBurnmode = mode;
    // As the dispatcher leaves a product of the demo content: the link's
    // name in its own case, the package unpacked into its lower-cased folder.
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1:8080/firmware/") + codigo + QStringLiteral(".zip");
    u.Servico.ItemIsoDirPath = BurnModeRouting::isoDirPath(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink);
    // Ends in a separator; the tests append file names to it directly.
    u.Servico.ItemIsoPlace =
        FirmwareUnpackPlan::make(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink).diretorioExtrair;
    QDir().mkpath(u.Servico.ItemIsoPlace);
    u.Servico.RewriterPlace = BurnModeRouting::rewriterPlace(
        u.Instalacao.ExecPath, ToolPackageRules::downloadName(BurnModeProfile::of(mode), true, QString()));
    const BurnModeRouting::Route r = BurnModeRouting::route(mode);
    u.Servico.RewriterName = r.rewriterName;
    // For flash_tool.exe the parameter depends on the mode and on what ReturnDaBinMtk() returns;
    // the other tools take the route's parameter as it is.
    u.Servico.RewriterParam = u.Servico.RewriterName == QLatin1String("flash_tool.exe")
        ? BurnModeRouting::rewriterParam(mode, flowEntryPoints().ReturnDaBinMtk())
        : r.rewriterParam;
    // Ties the row to the routing table: mode 2, for example, has to lead to SpDT.exe. If the
    // routing changes, the row stops here rather than later with a tool that cannot be found.
    QCOMPARE(u.Servico.RewriterName, tool);
    QDir().mkpath(u.Servico.RewriterPlace);
    QVERIFY(QFile::copy(
        m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool"), u.Servico.RewriterPlace + tool));
    TestFiles::writeFile(u.Servico.RewriterPlace + QStringLiteral("MTK_AllInOne_DA.bin"), "da");
}

namespace {
// Pictures for the documentation, only when asked for (RESTOVO_SHOTS_DIR).
void shot(QWidget *w, const QString &prefix, const QString &name)
{
    // Both the folder and the prefix must be set. Prefix "allwinner-success" and name "aviso" give
    // allwinner-success-aviso.png; toolEnds() sets no prefix and so takes no pictures.
    const QString dir = qEnvironmentVariable("RESTOVO_SHOTS_DIR");
    if (!dir.isEmpty() && !prefix.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + prefix + QLatin1Char('-') + name + QStringLiteral(".png"));
}
} // namespace

// Both screens must belong to the same family: step1 selects the entry point, while step2 is the
// screen whose phases drive the device. The wait for the end is limited to 60 real seconds, so the
// scale has to bring a row's program time well below that.
QStringList TestLabFlows::run(TFormRegravaStep1 *step1, TFormRegravaStep2 *step2, const Script &s)
{
    // The same factor goes to the environment, which the started tools inherit, and to the
    // program's clock. If the two differed, a tool's 180 s would no longer be 180 s to the flow
    // that times it.
    qputenv("RESTOVO_CLOCK_SCALE", QByteArray::number(testClockScale(s.scale)));
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(s.scale)));
    // Set before the flow starts, so that the tool finds its scenario when it is launched.
    if (!s.family.isEmpty())
        lab({QStringLiteral("scenario"), s.family, s.scenario});
    QStringList messages;
    connect(step2, &TFormRegravaStep2::phaseChanged, this, [this, s, step2](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Waiting)
            shot(step2, s.shots, QStringLiteral("aguardando"));
        // timerInterval() turns program milliseconds into real ones, so the picture is taken 3
        // program seconds into the writing at any scale.
        if (p == TFormRegravaStep2::Phase::Writing)
            QTimer::singleShot(Platform::clock().timerInterval(3000), step2,
                [s, step2] { shot(step2, s.shots, QStringLiteral("gravando")); });
        // These 100 ms are real time, not program time. The delay lets the phase change finish
        // first, because lab() blocks the thread; with step2 as its context, the timer is dropped
        // if the screen is destroyed.
        if (p == TFormRegravaStep2::Phase::Waiting && s.plug)
            QTimer::singleShot(100, step2, [this, s] { lab({QStringLiteral("plug"), s.kind}); });
        // Zero would unplug as soon as writing begins; a negative value leaves the device in
        // place. At an effective scale of 25, 30000 program ms are 1200 real ms.
        if (p == TFormRegravaStep2::Phase::Writing && s.unplugAfterMs >= 0)
            QTimer::singleShot(Platform::clock().timerInterval(int(s.unplugAfterMs)), step2, [this, s] {
                lab({QStringLiteral("unplug"), s.kind});
            });
    });
    // Holds a reference to the local message list, so it must not be called once run() has
    // returned; cleanup() removes it.
    ModalDriver::setHandler([this, &messages, s](QDialog *d) {
        m_screens << d->objectName();
        // The progress screen is left out here because its pictures are taken by phase, in the
        // handler above.
        if (!qobject_cast<TFormRegravaStep2 *>(d))
            shot(d, s.shots, d->objectName());
        // A dialog without the expected button is rejected, so it does not stay open and hold up
        // the run until the time limit.
        auto click = [d](const char *name) {
            if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                d->reject();
        };
        // Collected from any dialog that has such a label, not just from the message box. The
        // tests compare the whole list, so one unexpected message makes a row fail.
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
            messages << label->text();
        // Dialogs are told apart by object name, and a name not listed here gets no answer. A new
        // dialog in a flow needs its own branch, or the run waits on it.
        const QString name = d->objectName();
        if (name == QLatin1String("formMsg"))
            click("BtnOk");
        else if (name == QLatin1String("TFormRegravacaoSucesso") || name == QLatin1String("ShowProtocol"))
            click("Image1");
        else if (name == QLatin1String("formSolvedProblem"))
            click("Image3");
        // the progress screen works on its own
    });
    // The family is recognised by comparing pointers with the global screens. Anything that is not
    // the MediaTek, Allwinner or Intel screen counts as RockChip, so a further family needs a
    // branch of its own.
    const FlowEntryPoints &e = flowEntryPoints();
    const bool entered = runEntry(step1 == FormRegravaMtkStep1 ? e.MtkStep1
            : step1 == FormRegravaAllwinnerStep1               ? e.AllwinnerStep1
            : step1 == FormRegravaIntelStep1                   ? e.IntelStep1
                                                               : e.RockchipStep1);
    // QVERIFY expands to a plain return, which does not compile in a function returning a list;
    // hence the lambda. A failure ends the lambda and marks the test as failed, while run() itself
    // goes on.
    [&] {
        QVERIFY(entered);
        QVERIFY(step1->isVisible());
    }();
    shot(step1, s.shots, QStringLiteral("aviso"));
    QTest::mouseClick(step1->BtnAvancao, Qt::LeftButton);
    // Waiting here runs the event loop, which the timers and phase changes above depend on. The
    // request to terminate marks the end of the flow, for success and failure alike.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(AppLifetime::terminateRequested(), 60000); }();
    return messages;
}

QStringList TestLabFlows::logLines() const
{
    return OperationLog::texts(Log->record().log);
}

// The outcome has to agree in five places: the protocol's status and error code, the record's
// status and last action, and a line of the log. Call it after run(), when the flow has written
// its end.
void TestLabFlows::checkEnd(const QString &status, const QString &code, const QString &line)
{
    QCOMPARE(TProtocol::Status(), status);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(Log->record().status, line);
    QCOMPARE(Log->record().ultimaacao, line);
    QVERIFY(logLines().contains(line));
}

// The scales weigh run time against precision. Waiting past 720 s at 400 takes about 1.8 real
// seconds, while the rows with a tool writing or a device leaving midway run at 50 and 25, so that
// real delays stay small in program time. In the code column 000 is success, 002 no device found
// and 003 a failed write.
void TestLabFlows::mediatek_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("scatterEntry"); // the demo package's scatter file
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("plug");
    QTest::addColumn<qint64>("unplugAfterMs");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: the success screen
    const QString erro = QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente");
    QTest::newRow("flash_tool: the tool writes and the device leaves: success")
        << 7 << "TB1000W"
        << "images/MT8163_Android_scatter.txt"
        << "flash_tool.exe"
        << "success" << true << qint64(-1) << 50.0 << "000"
        << "";
    // With "hang" the tool does not finish by itself, so the unplugging is what ends the writing.
    // Set against the row above, it shows that a device leaving is not enough for success.
    QTest::newRow("SpDT: the device leaves at 30 s: failure")
        << 2 << "TB1004G"
        << "TB1004G/MT8321_Android_scatter.txt"
        << "SpDT.exe"
        << "hang" << true << qint64(30000) << 25.0 << "003" << erro;
    // Neither the tool nor the device ends this run, which leaves the flow's own time limit to do
    // it.
    QTest::newRow("flash_tool: the device stays past 720 s: failure")
        << 13 << "P6502"
        << "MT6739_Android_scatter.txt"
        << "flash_tool.exe"
        << "hang" << true << qint64(-1) << 400.0 << "003" << erro;
    // The scenario has no effect on the outcome here, as no device ever appears for the tool to
    // write.
    QTest::newRow("flash_tool: never plugged: not found")
        << 16 << "P6503"
        << "imagens/MT6765_Android_scatter.txt"
        << "flash_tool.exe"
        << "success" << false << qint64(-1) << 400.0 << "002"
        << "Dispositivo não encontrado para regravação, tente novamente";
}

// Success is judged by the end state, the messages and the success screen together, then by what
// the tool itself logged about its command line.
void TestLabFlows::mediatek()
{
    QFETCH(int, mode);
    QFETCH(QString, codigo);
    QFETCH(QString, scatterEntry);
    QFETCH(QString, tool);
    QFETCH(QString, scenario);
    QFETCH(bool, plug);
    QFETCH(qint64, unplugAfterMs);
    QFETCH(double, scale);
    QFETCH(QString, code);
    QFETCH(QString, message);
    prepare(tool, mode, codigo);
    // The entry may include a subfolder, as in "images/". The flow is not told this path; finding
    // it is checked below through the command line.
    const QString scatter = rvUtils->Servico.ItemIsoPlace + scatterEntry;
    TestFiles::writeFile(scatter, "scatter");

    Script s;
    s.scale = scale;
    s.family = QStringLiteral("mediatek");
    s.scenario = scenario;
    s.kind = QStringLiteral("mtk-download");
    s.plug = plug;
    s.unplugAfterMs = unplugAfterMs;
    // The mode comes first because the name is cut to 20 characters: the first row gives
    // "mtk7-flash_tool: the", which becomes "mtk7-flash_tool__the". The modes differ between rows,
    // so the pictures do not overwrite each other.
    s.shots = QStringLiteral("mtk%1-%2")
                  .arg(mode)
                  .arg(QTest::currentDataTag())
                  .left(20)
                  .replace(QLatin1Char(' '), QLatin1Char('_'))
                  .replace(QLatin1Char(':'), QLatin1Char('_'));
    const QStringList messages = run(FormRegravaMtkStep1, FormRegravaMtkStep2, s);

    const bool success = message.isEmpty();
    checkEnd(success ? QStringLiteral("01") : QStringLiteral("02"), code,
        success                            ? QStringLiteral("firmware regravado com sucesso")
            : code == QLatin1String("002") ? QStringLiteral("Dispositivo não encontrado para regravação")
                                           : QStringLiteral("Firmware não regravado"));
    // Success must show no message at all, and a failure exactly one.
    QCOMPARE(messages, success ? QStringList() : QStringList{message});
    QCOMPARE(m_screens.contains(QStringLiteral("TFormRegravacaoSucesso")), success);
    // the command file the batch runner ran, and the tool that accepted it
    const QString line = logLines().filter(QStringLiteral("Command: ")).value(0);
    QVERIFY2(line.endsWith(QLatin1Char('"') + scatter + QLatin1Char('"')), qPrintable(line));
    // Holds for the row without a device too: the tool is started whether or not one turns up.
    QVERIFY(toolsLog().contains("\"event\": \"iniciado\""));
    QVERIFY(!toolsLog().contains("recusado"));
    // the tool does not outlive the run
    QTRY_VERIFY_WITH_TIMEOUT(!toolRunning(tool), 10000);
    // The row without a device also carries the scenario "success", hence the test of plug: its
    // tool has nothing to complete.
    if (scenario == QLatin1String("success"))
        QVERIFY(!plug || toolsLog().contains("\"detail\": \"success\""));
}

// Here the outcome follows the tool's end, not the device's departure: ending after 180 s is
// success, ending at 10 s is failure, and running past 600 s is failure. In real time these take
// about 3.6 s at 50, 0.5 s at 20 and 1.5 s at 400. The notice about the power button belongs to
// the failed write, not to the missing device.
void TestLabFlows::allwinner_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("plug");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    const QString erro = QStringLiteral(
        "Houve um erro no processo de recuperação, favor tentar novamente\r\n\r\nIMPORTANTE: segure o botao de "
        "ligar/desligar por 15 segundos para ter certeza que o dispositivo saiu do modo de regravação ANTES DE "
        "TENTAR NOVAMENTE");
    QTest::newRow("the tool writes for 180 s and ends: success") << "success" << true << 50.0 << "000"
                                                                 << "";
    QTest::newRow("the tool ends at 10 s: failure") << "early-exit" << true << 20.0 << "003" << erro;
    QTest::newRow("the tool still runs past 600 s: failure") << "hang" << true << 400.0 << "003" << erro;
    QTest::newRow("never plugged: not found") << "success" << false << 400.0 << "002"
                                              << "Dispositivo não encontrado para regravação, tente novamente";
}

// Follows the same course as mediatek(), but no row unplugs the device, so unplugAfterMs keeps its
// default of -1.
void TestLabFlows::allwinner()
{
    QFETCH(QString, scenario);
    QFETCH(bool, plug);
    QFETCH(double, scale);
    QFETCH(QString, code);
    QFETCH(QString, message);
    prepare(QStringLiteral("LiveConsole.exe"), 0, QStringLiteral("TB700K"));
    // Only the folder is known to the flow through the service record; the file name must be found
    // there and turn up in the command below.
    const QString image = rvUtils->Servico.ItemIsoPlace + QStringLiteral("TB700K_v1.0.img");
    TestFiles::writeFile(image, "image");

    Script s;
    s.scale = scale;
    s.family = QStringLiteral("allwinner");
    s.scenario = scenario;
    s.kind = QStringLiteral("allwinner");
    s.plug = plug;
    // Two rows share the scenario "success"; the suffix keeps the pictures of the one without a
    // device apart.
    s.shots = QStringLiteral("allwinner-") + scenario + (plug ? QString() : QStringLiteral("-ausente"));
    const QStringList messages = run(FormRegravaAllwinnerStep1, FormRegravaAllwinnerStep2, s);

    const bool success = message.isEmpty();
    checkEnd(success ? QStringLiteral("01") : QStringLiteral("02"), code,
        success                            ? QStringLiteral("firmware regravado com sucesso")
            : code == QLatin1String("002") ? QStringLiteral("Dispositivo não encontrado para regravação")
                                           : QStringLiteral("Firmware não regravado"));
    QCOMPARE(messages, success ? QStringList() : QStringList{message});
    const QString line = logLines().filter(QStringLiteral("Command: ")).value(0);
    // Compares the whole line, double spaces included, where mediatek() checks only its end.
    QCOMPARE(line, QStringLiteral("Command: LiveConsole.exe  \"") + image + QStringLiteral("\"  /f"));
    QVERIFY(toolsLog().contains("\"event\": \"iniciado\""));
    QVERIFY(!toolsLog().contains("recusado"));
    QTRY_VERIFY_WITH_TIMEOUT(!toolRunning(QStringLiteral("LiveConsole.exe")), 10000);
}

// These rows are about how quickly a flow notices that its tool has ended. The limits of 60 and
// 300 program seconds lie far below the 600 and 720 s a hanging tool is given in the tests above.
// A refused command line gives code 003 in both families, but MediaTek reports that the process
// could not start and RockChip shows its general failure text.
void TestLabFlows::toolEnds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("fixture"); // the firmware files the tool wants are there
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: the success screen
    QTest::addColumn<int>("maxEndS"); // program seconds from the warning screen's button to the end
    const QString naoIniciada =
        QStringLiteral("Não foi possível iniciar o processo de recuperação, favor tentar novamente");
    const QString erro = QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente");
    QTest::newRow("mediatek: flash_tool refuses a line without its scatter file")
        << "mediatek" << 7 << "success" << false << "003" << naoIniciada << 60;
    QTest::newRow("rockchip: act refuses a line without its image") << "rockchip" << 1 << "success" << false << "003"
                                                                    << erro
            + QStringLiteral("\r\n\r\nIMPORTANTE: segure o botao de ligar/desligar por 15 segundos para ter "
                             "certeza que o dispositivo saiu do modo de regravação ANTES DE TENTAR NOVAMENTE")
                                                                    << 60;
    QTest::newRow("intel 8: DownloadTool ends with its failure")
        << "intel" << 8 << "fail" << true << "003" << erro << 300;
    QTest::newRow("intel 4: cflasher writes and the device leaves") << "intel" << 4 << "success" << true << "000"
                                                                    << "" << 300;
}

// Picks tool, product and screens by family, then measures the run on the program's clock from the
// first phase change to the end.
void TestLabFlows::toolEnds()
{
    QFETCH(QString, family);
    QFETCH(int, mode);
    QFETCH(QString, scenario);
    QFETCH(bool, fixture);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, maxEndS);
    TFormRegravaStep1 *step1 = nullptr;
    TFormRegravaStep2 *step2 = nullptr;
    Script s;
    s.scale = 100;
    s.family = family;
    s.scenario = scenario;
    // The lab's name for the MediaTek device differs from the family's name; for the others the
    // two are the same.
    s.kind = family == QLatin1String("mediatek") ? QStringLiteral("mtk-download") : family;
    QString tool;
    if (family == QLatin1String("mediatek")) {
        prepare(tool = QStringLiteral("flash_tool.exe"), mode, QStringLiteral("TB1000W"));
        step1 = FormRegravaMtkStep1;
        step2 = FormRegravaMtkStep2;
    } else if (family == QLatin1String("rockchip")) {
        prepare(tool = QStringLiteral("act.exe"), mode, QStringLiteral("TB800W"));
        // prepare() creates ItemIsoPlace but not this folder.
        QDir().mkpath(rvUtils->Servico.ItemIsoDirPath);
        step1 = FormRegravaRockChipStep1;
        step2 = FormRegravaRockChipStep2;
    } else {
        prepare(tool = mode == 4 ? QStringLiteral("cflasher.exe") : QStringLiteral("DownloadTool.exe"), mode,
            QStringLiteral("P4001"));
        QDir().mkpath(rvUtils->Servico.ItemIsoDirPath);
        // Only mode 8 gets files. For mode 4 the flag just states that the tool is expected not to
        // refuse its command line.
        if (fixture && mode == 8)
            for (const char *f : {"boot.fls", "cache.fls", "misc.fls", "mobilevisor.fls",
                     "mvconfig_smp_64bit_bypass.fls", "psi_flash_tablet.fls", "recovery.fls", "secvm.fls", "slb.fls",
                     "splash_img.fls", "system.fls", "ucode_patch.fls", "userdata.fls"})
                TestFiles::writeFile(rvUtils->Servico.ItemIsoPlace + QLatin1String(f), "fls");
        step1 = FormRegravaIntelStep1;
        step2 = FormRegravaIntelStep2;
    }
    qint64 start = -1;
    qint64 endTick = -1;
    // Connected before run(), so the first phase change is not missed. run() installs its clock
    // before the flow starts, so both readings come from the same clock.
    connect(step2, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (start < 0)
            start = Platform::clock().tickCount();
        if (p == TFormRegravaStep2::Phase::Ended)
            endTick = Platform::clock().tickCount();
    });
    const QStringList messages = run(step1, step2, s);
    const bool success = message.isEmpty();
    checkEnd(success ? QStringLiteral("01") : QStringLiteral("02"), code,
        success ? QStringLiteral("firmware regravado com sucesso") : QStringLiteral("Firmware não regravado"));
    QCOMPARE(messages, success ? QStringList() : QStringList{message});
    // The test for endTick catches a run that never reported its end, whose negative difference
    // would otherwise pass. The division drops fractions: 60999 ms count as 60 s and still meet a
    // limit of 60.
    QVERIFY2(endTick >= 0 && (endTick - start) / 1000 <= maxEndS, qPrintable(QString::number(endTick - start)));
    // A refusal is required when the files are left out, and forbidden otherwise.
    QCOMPARE(toolsLog().contains("recusado"), !fixture);
    // The tool's exit code must reach the operation log exactly once.
    if (!fixture)
        QVERIFY(logLines().filter(QStringLiteral("código 2")).size() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(!toolRunning(tool), 10000);
}

QTEST_MAIN(TestLabFlows)
#include "tst_labflows.moc"
