/*
 * Takes two serial-port flows through their entry points in the order a user meets them: find the
 * port, then, for Spreadtrum, confirm the unplugging, and at last rewrite. Each test fills the
 * global service record and installs the simulated tools before the first entry point runs. The
 * port screen stores its result in ItemPort, and the final checks look for that port in the
 * command lines. Dialogs are answered from a queue in order of appearance, so the order in which
 * answers are added is part of each test.
 */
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
#include "platform/linux/SysfsSerialPortMap.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/FlowEntryPoints.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "rewriters/spreadtrum/TFormSpreadstrumRewriter.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "recovery/BurnModeRouting.h"
#include "transfers/FirmwareUnpackPlan.h"
#include "transfers/ToolPackageRules.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

// The serial-port flows end to end on the device lab, as a person runs them
// with the lab panel: the port screen finds the port the simulated device
// adds, and the rewriter runs the simulated vendor tools through the real
// batch runner to the success screen.
class TestLabPortFlows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void spreadtrumMode6();
    void qualcomm();

private:
    // Unlike a helper that returns the exit code, this one checks it, so each plug, unplug or
    // scenario command must succeed.
    void lab(const QStringList &args) const;
    void installTools(const QStringList &names) const;
    // Answers the port screen: the device is plugged once the snapshot is taken.
    void answerPortScreen(ModalAnswerer &answers, const QString &kind, bool introBox);

    QString m_bin;
    QString m_lab;
    std::unique_ptr<QTemporaryDir> m_labDir;
    std::unique_ptr<TestPlatform> m_platform;
};

void TestLabPortFlows::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    QVERIFY(QFileInfo::exists(m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool")));
}

// The lab's root and the clock scale go into the environment before the first lab command, which
// inherits them. RESTOVO_SETTINGS has to wait for TestPlatform, whose folder it names. Serial
// ports are read from the lab's own sys tree, so ports of the host machine do not show up, and the
// screens are created once all services are in place.
void TestLabPortFlows::init()
{
    m_labDir = std::make_unique<QTemporaryDir>();
    m_lab = m_labDir->filePath(QStringLiteral("lab"));
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    qputenv("RESTOVO_CLOCK_SCALE", QByteArray::number(testClockScale(100)));
    lab({QStringLiteral("init")});
    m_platform = std::make_unique<TestPlatform>();
    qputenv("RESTOVO_SETTINGS", m_platform->dir.filePath(QStringLiteral("restovo.ini")).toUtf8());
    Platform::setShell(std::make_unique<LinuxShell>());
    Platform::setWmi(std::make_unique<LinuxWmi>(QStringLiteral("/"), m_lab));
    Platform::setProcesses(std::make_unique<LinuxProcesses>());
    Platform::setSerialPorts(std::make_unique<SysfsSerialPortMap>(m_lab + QStringLiteral("/sys")));
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(100)));
    CreateScreens();
}

// Takes things down in reverse: tools are killed while the process service is still set, then the
// screens and the platform go, and the lab's folder last.
void TestLabPortFlows::cleanup()
{
    ModalDriver::setHandler({});
    // Covers the tools of both tests; a name added to an installTools() call belongs here too.
    for (const char *tool : {"CmdDloader.exe", "UpgradeDownload.exe", "QSaharaServer.exe", "fh_loader.exe"})
        Platform::processes().killTree(QLatin1String(tool));
    DestroyScreens();
    m_platform.reset();
    qunsetenv("RESTOVO_LAB_ROOT");
    qunsetenv("RESTOVO_CLOCK_SCALE");
    qunsetenv("RESTOVO_SETTINGS");
    m_labDir.reset();
}

void TestLabPortFlows::lab(const QStringList &args) const
{
    QProcess p;
    p.start(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
}

// Needs RewriterPlace to be set. One program is copied under several names, and its log entries
// tell them apart by tool. QFile::copy() does not overwrite, so a name given twice fails.
void TestLabPortFlows::installTools(const QStringList &names) const
{
    QDir().mkpath(rvUtils->Servico.RewriterPlace);
    for (const QString &n : names)
        QVERIFY(QFile::copy(
            m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool"), rvUtils->Servico.RewriterPlace + n));
}

// Must be called before the port screen's entry point, since it only queues answers and timers.
// The port screen's answer comes first in the queue even with introBox, because that screen opens
// first and the box appears while its answer is still waiting.
void TestLabPortFlows::answerPortScreen(ModalAnswerer &answers, const QString &kind, bool introBox)
{
    answers.then([](QDialog *d) {
        auto *next = d->findChild<QAbstractButton *>(QStringLiteral("BtnProsseguir"));
        // Waits up to 30 real seconds for the button, which the screen shows once it has its port.
        // The loop also ends if the screen closes by itself, in which case there is nothing left
        // to click.
        if (QTest::qWaitFor([&] { return !d->isVisible() || next->isVisible(); }, 30000) && d->isVisible())
            QTest::mouseClick(next, Qt::LeftButton);
    });
    // The device must arrive after the screen has noted the ports already there, or its port would
    // not count as new. The 300 ms are real time, and the captures are copies because the timer
    // fires after this function has returned.
    const auto plugSoon = [this, kind] {
        QTimer::singleShot(300, [this, kind] { lab({QStringLiteral("plug"), kind}); });
    };
    // With the box, the countdown starts when the box is answered, not when the screen opens:
    // until then the user is still being told to unplug. Without it, the countdown starts right
    // away and runs out in the screen's event loop.
    if (introBox)
        answers.then([plugSoon](QDialog *d) {
            plugSoon();
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        });
    else
        plugSoon();
}

// Goes through three stages, each with its own queue of answers: finding the port, confirming that
// the device was unplugged, and rewriting with the device plugged in again.
void TestLabPortFlows::spreadtrumMode6()
{
    // A model with the 1-minute firmware reading keeps the run short.
    AppSettings::setValue(QStringLiteral("models/spreadtrumButton1"), QStringList{"P5001"});
    TrvUtils &u = *rvUtils;
    u.Servico.Produto.ItemModelo = QStringLiteral("Zap 5");
    u.Servico.Produto.ItemCodigo = QStringLiteral("P5001");
    u.Servico.Produto.ItemIDdispositivo = QStringLiteral("301");
    u.Servico.Produto.ItemBurnmode = 6;
    // The demo package P5001.zip as the dispatcher leaves it: unpacked into "p5001/".
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1:8080/firmware/P5001.zip");
    u.Servico.ItemIsoDirPath = BurnModeRouting::isoDirPath(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink);
    // The folder is lower-cased but the file keeps its own case; the command line checked at the
    // end must show this very path.
    const QString pac = FirmwareUnpackPlan::make(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink).diretorioExtrair
        + "P5001_V1.0.pac";
    TestFiles::writeFile(pac, "pac");
    u.Servico.RewriterName = QStringLiteral("CmdDloader.exe");
    u.Servico.RewriterParam = QStringLiteral(" -C -pac");
    u.Servico.RewriterPlace = BurnModeRouting::rewriterPlace(
        u.Instalacao.ExecPath, ToolPackageRules::downloadName(BurnModeProfile::of(6), true, QString()));
    installTools({QStringLiteral("CmdDloader.exe"), QStringLiteral("UpgradeDownload.exe")});
    lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), QStringLiteral("success")});

    FlowEntryPoints &e = flowEntryPoints();
    {
        ModalAnswerer answers;
        answerPortScreen(answers, QStringLiteral("spreadtrum"), false);
        QVERIFY(runEntry(e.SpreadstrumGetPort));
        // The same port has to come back after "-port" in the rewriter's command.
        QCOMPARE(u.Servico.ItemPort, QStringLiteral("/dev/ttyUSB0"));
    }
    {
        // The disconnect screen: still attached, then unplugged.
        ModalAnswerer answers;
        // The first click is made with the device still attached and brings up a message box,
        // which the next queued answer closes. The second click, after the unplugging, lets the
        // screen finish.
        answers.then([this](QDialog *d) {
            auto *next = d->findChild<QAbstractButton *>(QStringLiteral("BtnAvancao"));
            QTest::mouseClick(next, Qt::LeftButton);
            lab({QStringLiteral("unplug"), QStringLiteral("spreadtrum")});
            QTest::mouseClick(next, Qt::LeftButton);
        });
        answers.click(QStringLiteral("BtnOk"));
        QVERIFY(runEntry(e.SpreadstrumDisconect));
        // Nothing left in the queue proves that the box for the attached device did appear.
        QCOMPARE(answers.pending(), 0);
    }
    // The rewriter: the device is plugged again once it is wanted.
    connect(FormSpreadstrumRewriter, &TFormRegravaStep2::phaseChanged, this, [this](TFormRegravaStep2::Phase p) {
        // Runs inside the phase change and blocks until the lab is done, so the device is there
        // when the flow begins to look for it.
        if (p == TFormRegravaStep2::Phase::Waiting)
            lab({QStringLiteral("plug"), QStringLiteral("spreadtrum")});
    });
    ModalAnswerer answers;
    // The rewriter's own screen takes the first place in the queue and works by itself; without
    // this empty answer, the check for the success screen would be applied to it.
    answers.then([](QDialog *) {});
    answers.then([](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("TFormRegravacaoSucesso"));
        d->accept();
    });
    QVERIFY(runEntry(e.SpreadstrumRewriter));
    // The rewriting goes on after runEntry() returns. The queue runs empty when the success screen
    // has been answered, and only then are the protocol's results read.
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 60000);
    QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    // The two spaces after the tool's name come from RewriterParam, which itself begins with one.
    QVERIFY2(Log->record().log.contains(
                 QStringLiteral("Command: CmdDloader.exe  -C -pac \"") + pac + QStringLiteral("\" -port /dev/ttyUSB0")),
        qPrintable(Log->record().log));
    // The tool writes its last line as it ends, which may be just after the run's end.
    const QString toolsLog = m_lab + QStringLiteral("/tools.log");
    // The log is read again on each try, for up to 10 real seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(TestFiles::readFile(toolsLog).contains("\"tool\": \"cmddloader\"")
            && TestFiles::readFile(toolsLog).contains("\"success\""),
        TestFiles::readFile(toolsLog).constData(), 10000);
}

// There is no unplugging stage here: the device stays attached after the port is found, and two
// tools work on it in one run.
void TestLabPortFlows::qualcomm()
{
    TrvUtils &u = *rvUtils;
    u.Servico.Produto.ItemModelo = QStringLiteral("Max 6.5");
    u.Servico.Produto.ItemCodigo = QStringLiteral("P6501");
    u.Servico.Produto.ItemIDdispositivo = QStringLiteral("304");
    u.Servico.Produto.ItemBurnmode = 9;
    // The demo package P6501.zip as the dispatcher leaves it: unpacked into "p6501/".
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1:8080/firmware/P6501.zip");
    u.Servico.ItemIsoDirPath = BurnModeRouting::isoDirPath(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink);
    const QString unpacked =
        FirmwareUnpackPlan::make(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink).diretorioExtrair;
    // The flow is given the folder and not these names; the folder must turn up as the search path
    // below.
    for (const char *f : {"prog_emmc_firehose_8953_ddr.mbn", "rawprogram_unsparse.xml", "patch0.xml"})
        TestFiles::writeFile(unpacked + QLatin1String(f), "x");
    u.Servico.RewriterName = QStringLiteral("fh_loader.exe");
    // Left empty, so the port and folder arguments checked at the end are those the flow puts
    // together itself.
    u.Servico.RewriterParam.clear();
    u.Servico.RewriterPlace = BurnModeRouting::rewriterPlace(
        u.Instalacao.ExecPath, ToolPackageRules::downloadName(BurnModeProfile::of(9), true, QString()));
    installTools({QStringLiteral("QSaharaServer.exe"), QStringLiteral("fh_loader.exe")});
    lab({QStringLiteral("scenario"), QStringLiteral("qualcomm"), QStringLiteral("success")});

    FlowEntryPoints &e = flowEntryPoints();
    {
        ModalAnswerer answers;
        answerPortScreen(answers, QStringLiteral("qualcomm"), true);
        QVERIFY(runEntry(e.QualcommGetPort));
        QCOMPARE(u.Servico.ItemPort, QStringLiteral("/dev/ttyUSB0"));
        // The first message recorded is the box that asks for the phone to be unplugged, the one
        // whose answer starts the countdown to plugging it in.
        QCOMPARE(answers.messages.value(0),
            QStringLiteral("Agora vamos fazer a Verificação da porta de regravação, favor desplugar o smartphone "
                           "Belmora do seu Computador."));
    }
    ModalAnswerer answers;
    // Stands for the rewriter's own screen, which needs no answer but does use up a place in the
    // queue.
    answers.then([](QDialog *) {});
    answers.then([](QDialog *d) {
        // The name is checked before the cast: on a mismatch QCOMPARE leaves the lambda, so
        // panel() is not called on some other dialog.
        QCOMPARE(d->objectName(), QStringLiteral("TFormRegravacaoSucesso"));
        QVERIFY(qobject_cast<TFormRegravacaoSucesso *>(d)->panel() == SuccessTexts::Panel::Reboot);
        d->accept();
    });
    QVERIFY(runEntry(e.QualCommRewriter));
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 60000);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    const QByteArray tools = TestFiles::readFile(m_lab + QStringLiteral("/tools.log"));
    // Both tools must have left entries; the success screen alone would not show that the first
    // one ran.
    QVERIFY2(
        tools.contains("\"tool\": \"qsaharaserver\"") && tools.contains("\"tool\": \"fh_loader\""), tools.constData());
    QVERIFY2(!tools.contains("recusado"), tools.constData());
    // the port as the device node, the folder as unpacked
    QVERIFY2(
        tools.contains("\"-p\", \"/dev/ttyUSB0\"") && tools.contains("\"--port=/dev/ttyUSB0\""), tools.constData());
    // The path must match character for character, including the lower-cased folder and its
    // closing separator.
    QVERIFY(tools.contains(("--search_path=" + unpacked).toUtf8()));
}

QTEST_MAIN(TestLabPortFlows)
#include "tst_labportflows.moc"
