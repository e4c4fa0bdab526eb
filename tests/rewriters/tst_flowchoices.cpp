/*
 * Checks what the rewriting flows decide for a product: the batch file and command line they
 * start, the download agent, the instructions shown, and the steps around the launch. Each test
 * gets a fresh test platform, host, TrvUtils and log from init(), and the platform's shell and
 * process list record what would have been run or ended. Tests set settings and product fields
 * first, often through product(), then call the flow or the screen and read the records. One test
 * lets the screen run by itself on a sped-up clock and follows its phases.
 */
#include "support/TestClockScale.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep2.h"
#include "rewriters/framework/RewriteSettings.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "state/TrvUtils.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include <QDir>
#include <QLabel>
#include <QTest>
#include <limits>

// What the MediaTek and Allwinner flows choose for a product: the command
// file and its exact line for each burn mode, the download agent, the
// instructions by model set and catalogue id, the clean start and the
// firmware-check pause.
class TestFlowChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so recorded commands do not carry over from one row to the next.
    void init();
    void cleanup();
    void commandLines_data();
    void commandLines();
    void downloadAgent_data();
    void downloadAgent();
    void mtkInstructions_data();
    void mtkInstructions();
    void allwinnerInstructions_data();
    void allwinnerInstructions();
    void allwinnerCleanStartEndsALeftOverTool();
    void allwinnerFirmwareCheckPausesBeforeTheWait();
    void namedSetsAreSettings();

private:
    void product(int mode, const QString &codigo);
    // These are owned here and lent out as raw pointers: m_rv points to m_host, and m_log to m_rv.
    // Their order follows that dependency, so destroying the members in reverse also works.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<TestRunHost> m_host;
    std::unique_ptr<TrvUtils> m_rv;
    std::unique_ptr<Tlog> m_log;
};

void TestFlowChoices::init()
{
    // Resources linked in from a static library are not registered until this runs. Calling it
    // before every test is harmless.
    Q_INIT_RESOURCE(restovo);
    m_platform = std::make_unique<TestPlatform>();
    m_host = std::make_unique<TestRunHost>();
    m_rv = std::make_unique<TrvUtils>();
    m_rv->SetHost(m_host.get());
    m_log = std::make_unique<Tlog>(m_rv.get());
}

void TestFlowChoices::cleanup()
{
    // Released in the reverse order of init(), so that no object is left holding a pointer to one
    // already gone.
    m_log.reset();
    m_rv.reset();
    m_host.reset();
    m_platform.reset();
}

// Fills the product and the service as if its firmware were already unpacked below ISODir. For the
// flash_tool.exe modes the firmware files must be on disk before the call, because the download
// agent is looked up here and becomes part of the parameters.
void TestFlowChoices::product(int mode, const QString &codigo)
{
    TrvUtils &u = *m_rv;
    u.Servico.Produto.ItemBurnmode = mode;
    u.Servico.Produto.ItemCodigo = codigo;
    u.Servico.Produto.ItemModelo = codigo;
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://h/fw/") + codigo + QStringLiteral(".zip");
    u.Servico.ItemIsoDirPath = u.Instalacao.ISODir + codigo + QStringLiteral("/");
    // The download folder and the unpack folder are the same one here.
    u.Servico.ItemIsoPlace = u.Servico.ItemIsoDirPath;
    u.Servico.RewriterPlace = BurnModeRouting::rewriterPlace(u.Instalacao.ExecPath, QStringLiteral("pacote"));
    // The command file is written into this folder later, so it has to exist.
    QDir().mkpath(u.Servico.RewriterPlace);
    const auto r = BurnModeRouting::route(mode);
    u.Servico.RewriterName = r.rewriterName;
    // flash_tool.exe needs the agent inside its parameters, so they are built from the mode and
    // the agent found. The other tools take the parameters from the route unchanged.
    u.Servico.RewriterParam = u.Servico.RewriterName == QLatin1String("flash_tool.exe")
        ? BurnModeRouting::rewriterParam(mode, ReturnDaBinMtk(u.Servico.Produto.ItemCodigo, u.Servico.ItemIsoPlace))
        : r.rewriterParam;
}

void TestFlowChoices::commandLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secureDa");
    QTest::addColumn<QString>("firmwareFile"); // below the firmware folder
    QTest::addColumn<QString>("commandFile");
    // The name passed to the shell is checked apart from the name of the file written, because for
    // some modes they differ in letter case: MtkRG.bat is written and mtkrg.bat is started.
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("line"); // FW: the firmware folder, DA: the unpack folder
    QTest::newRow("2: SpDT")
        << 2 << false << "MT6580/MT6580_Android_scatter.txt"
        << "MtkRG.bat"
        << "mtkrg.bat"
        << "SpDT.exe  -dl_type  firmware_upgrade -scatter  \"FW/MT6580/MT6580_Android_scatter.txt\"";
    QTest::newRow("7: flash_tool") << 7 << false << "images/MT8163_Android_scatter.txt"
                                   << "MtkRG.bat"
                                   << "mtkrg.bat"
                                   << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s "
                                      "\"FW/images/MT8163_Android_scatter.txt\"";
    QTest::newRow("13: flash_tool") << 13 << false << "MT6739_Android_scatter.txt"
                                    << "MtkRG.bat"
                                    << "mtkrg.bat"
                                    << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s "
                                       "\"FW/MT6739_Android_scatter.txt\"";
    // The model is in the secure set and the agent file exists, so its quoted path replaces
    // MTK_AllInOne_DA.bin in the line. Mode 16 without both falls back to the default name, as the
    // next row shows.
    QTest::newRow("16: flash_tool, own agent") << 16 << true << "imagens/MT6765_Android_scatter.txt"
                                               << "MtkRG.bat"
                                               << "mtkrg.bat"
                                               << "flash_tool.exe  -d \"DA/da/DA_SWSEC_6765.bin\" -c "
                                                  "firmware-upgrade -s \"FW/imagens/MT6765_Android_scatter.txt\"";
    // An empty file name means that no firmware is written at all. The command is still built and
    // started, with empty quotes where the scatter path would be.
    QTest::newRow("16: no scatter file") << 16 << false << ""
                                         << "MtkRG.bat"
                                         << "mtkrg.bat"
                                         << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"";
    QTest::newRow("0: LiveConsole") << 0 << false << "TB700K_v1.0.img"
                                    << "RgAllWinner.bat"
                                    << "RgAllWinner.bat"
                                    << "LiveConsole.exe  \"FW/TB700K_v1.0.img\"  /f";
    QTest::newRow("11: LiveConsole, image in a sub-folder") << 11 << false << "firmware/TB800P_v2.img"
                                                            << "RgAllWinner.bat"
                                                            << "RgAllWinner.bat"
                                                            << "LiveConsole.exe  \"FW/firmware/TB800P_v2.img\"  /f";
}

void TestFlowChoices::commandLines()
{
    QFETCH(int, mode);
    QFETCH(bool, secureDa);
    QFETCH(QString, firmwareFile);
    QFETCH(QString, commandFile);
    QFETCH(QString, started);
    QFETCH(QString, line);
    // Each mode gets its own code, such as P16 for mode 16, and so its own firmware folder.
    const QString codigo = QStringLiteral("P%1").arg(mode);
    if (secureDa)
        AppSettings::setValue(QStringLiteral("models/mtkSecureDa"), codigo);
    const QString fw = m_rv->Instalacao.ISODir + codigo + QStringLiteral("/");
    if (!firmwareFile.isEmpty())
        TestFiles::writeFile(fw + firmwareFile, "x");
    // This and the scatter file have to be written before product(), which looks for the agent.
    if (secureDa)
        TestFiles::writeFile(fw + QStringLiteral("da/DA_SWSEC_6765.bin"), "da");
    product(mode, codigo);

    std::unique_ptr<TFormRegravaStep2> screen;
    if (mode == 0 || mode == 11)
        screen = std::make_unique<TFormRegravaAllwinnerStep2>();
    else
        screen = std::make_unique<TFormRegravaMtkStep2>();
    // The screen is not shown; the two launch steps are called by hand, in this order. The
    // services come first, since both steps work on them.
    screen->SetServices({m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), nullptr});
    screen->PrepareLaunch();
    screen->ChamaRegravador();

    QString expected = line;
    // Both marks are matched with their slash and in upper case. For mode 16, FW/imagens/ becomes
    // ISODir + P16/imagens/, while the lower-case da/ in the agent's path and the DA in
    // MTK_AllInOne_DA.bin stay as they are.
    expected.replace(QStringLiteral("FW/"), fw).replace(QStringLiteral("DA/"), m_rv->Servico.ItemIsoPlace);
    QCOMPARE(
        TestFiles::readFile(m_rv->Servico.RewriterPlace + commandFile), (expected + QStringLiteral("\r\n")).toUtf8());
    // The log has to show the very line that went into the command file, not a shortened or
    // rebuilt form.
    QCOMPARE(m_log->record().log.contains(QStringLiteral("Command: ") + expected + QStringLiteral("\r\n")), true);
    QCOMPARE(m_platform->shell->executed.size(), 1);
    const auto e = m_platform->shell->executed.first();
    QCOMPARE(e.fileName, started);
    // The whole command is in the batch file, so the shell gets no parameters. The working folder
    // must be the tool's own, because the started file and the tool are named without a path.
    QCOMPARE(e.parameters, QString());
    QCOMPARE(e.workingDir, m_rv->Servico.RewriterPlace);
    QVERIFY(e.hide);
}

void TestFlowChoices::downloadAgent_data()
{
    QTest::addColumn<bool>("inSet");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("own");
    QTest::newRow("in the set, with DA_SWSEC") << true << true << true;
    QTest::newRow("in the set, without") << true << false << false;
    QTest::newRow("outside the set, with DA_SWSEC") << false << true << false;
}

void TestFlowChoices::downloadAgent()
{
    QFETCH(bool, inSet);
    QFETCH(bool, fileThere);
    QFETCH(bool, own);
    // Here the set is a string list, while other tests give it as comma-separated text; both forms
    // have to work.
    AppSettings::setValue(QStringLiteral("models/mtkSecureDa"), QStringList{"P6503", "P6504", "P6505"});
    // The code is in lower case while the set holds P6504, so the lookup must ignore case.
    m_rv->Servico.Produto.ItemCodigo = inSet ? QStringLiteral("p6504") : QStringLiteral("P6502");
    m_rv->Servico.ItemIsoPlace = m_rv->Instalacao.ISODir + QStringLiteral("P65/");
    TestFiles::writeFile(m_rv->Servico.ItemIsoPlace + QStringLiteral("imagens/MT6765_Android_scatter.txt"), "s");
    if (fileThere)
        TestFiles::writeFile(m_rv->Servico.ItemIsoPlace + QStringLiteral("da/DA_SWSEC_6765.bin"), "da");
    // The own agent needs both conditions, the model in the set and the file on disk. It comes
    // back already quoted, ready for the command line, while the default is a bare file name.
    QCOMPARE(ReturnDaBinMtk(m_rv->Servico.Produto.ItemCodigo, m_rv->Servico.ItemIsoPlace),
        own ? QLatin1Char('"') + m_rv->Servico.ItemIsoPlace + QStringLiteral("da/DA_SWSEC_6765.bin\"")
            : QStringLiteral("MTK_AllInOne_DA.bin"));
}

void TestFlowChoices::mtkInstructions_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("volumeUp");
    QTest::newRow("volume + model") << "TB1004G" << true;
    QTest::newRow("any other code") << "TB1000W" << false;
}

void TestFlowChoices::mtkInstructions()
{
    QFETCH(QString, codigo);
    QFETCH(bool, volumeUp);
    AppSettings::setValue(QStringLiteral("models/mtkVolumeUp"), QStringLiteral("TB1004G, P6502"));
    m_rv->Servico.Produto.ItemCodigo = codigo;
    const auto i = MtkFlow().firstInstructions(ToolLaunch::of(m_rv->Instalacao, m_rv->Servico));
    QCOMPARE(i.text, volumeUp ? MtkTexts::VolumeMais : MtkTexts::VolumeMenos);
    // Checking the wording as well catches a mix-up of the two text constants, which the
    // comparison above would let through.
    QVERIFY(i.text.contains(volumeUp ? QStringLiteral("volume + (mais)") : QStringLiteral("volume - (menos)")));
    // The colour and the 5000 ms follow-up do not depend on the code, so both rows expect the same
    // values.
    QCOMPARE(MtkFlow().writingInstructions(ToolLaunch::of(m_rv->Instalacao, m_rv->Servico)).color, QColor(Qt::red));
    QCOMPARE(MtkFlow().followUp(ToolLaunch::of(m_rv->Instalacao, m_rv->Servico))->programMs, 5000);
}

void TestFlowChoices::allwinnerInstructions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("volumeUp");
    QTest::newRow("mode 11: volume +, 7 presses") << 11 << "TB800P"
                                                  << "103" << true;
    QTest::newRow("mode 11, volume - model") << 11 << "TB800X"
                                             << "103" << false;
    // Volume + needs three things at once: mode 11, a code outside the volume-down set, and an id
    // other than 248 and 240. This row and its neighbours each break one of them.
    QTest::newRow("mode 0: always volume -") << 0 << "TB700K"
                                             << "101" << false;
    QTest::newRow("mode 11, id 248: volume -") << 11 << "TB800P"
                                               << "248" << false;
    QTest::newRow("mode 11, id 240: volume -") << 11 << "TB800P"
                                               << "240" << false;
}

void TestFlowChoices::allwinnerInstructions()
{
    QFETCH(int, mode);
    QFETCH(QString, codigo);
    QFETCH(QString, id);
    QFETCH(bool, volumeUp);
    // Just the model set is written here. The ids 248 and 240 come from the built-in default,
    // which namedSetsAreSettings checks.
    AppSettings::setValue(QStringLiteral("models/allwinnerMode11VolumeDown"), QStringLiteral("TB800X"));
    m_rv->Servico.Produto.ItemBurnmode = mode;
    m_rv->Servico.Produto.ItemCodigo = codigo;
    m_rv->Servico.Produto.ItemIDdispositivo = id;
    const auto i = AllwinnerFlow().waitInstructions(ToolLaunch::of(m_rv->Instalacao, m_rv->Servico));
    QVERIFY(i);
    QCOMPARE(i->text, volumeUp ? AllwinnerTexts::VolumeMais : AllwinnerTexts::VolumeMenos);
    QVERIFY(i->text.contains(volumeUp ? QStringLiteral("pelo menos 7 vezes") : QStringLiteral("pelo menos 5 vezes")));
    QCOMPARE(i->color, QColor(Qt::red));
}

void TestFlowChoices::allwinnerCleanStartEndsALeftOverTool()
{
    product(0, QStringLiteral("TB700K"));
    // Each entry is a process id, its parent's id and a name. adb has parent 10, so it belongs to
    // the tool, while explorer.exe is unrelated and has to survive.
    m_platform->processes->running = {{10, 1, QStringLiteral("liveconsole.exe")}, {11, 10, QStringLiteral("adb")},
        {12, 1, QStringLiteral("explorer.exe")}};
    TFormRegravaAllwinnerStep2 screen;
    screen.SetServices({m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), nullptr});
    // Shown first, so that the check for a hidden label at the end proves cleanStart() hid it.
    screen.Label1->show();
    screen.flow().cleanStart(screen);
    // The tool is listed in lower case but ended as LiveConsole.exe, so the match ignores case.
    // The child goes with the tree (/T) and is not recorded under its own name.
    QCOMPARE(m_platform->processes->killed, QStringList{QStringLiteral("liveconsole.exe")});
    QCOMPARE(m_platform->processes->running.size(), 1); // the tool and its child went
    QCOMPARE(m_platform->shell->executed.size(), 1);
    QCOMPARE(m_platform->shell->executed.first().fileName, QStringLiteral("taskkill.exe"));
    QCOMPARE(m_platform->shell->executed.first().parameters, QStringLiteral("/T /F /IM LiveConsole.exe"));
    QVERIFY(m_platform->shell->executed.first().hide);
    QVERIFY(screen.Label1->isHidden());
}

void TestFlowChoices::allwinnerFirmwareCheckPausesBeforeTheWait()
{
    // The clock has to be in place before the screen is shown. At a scale of 200, a pause of
    // 119000 program milliseconds takes about 0.6 seconds of real time.
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(200)));
    AppSettings::setValue(QStringLiteral("models/allwinnerFirmwareCheck"), QStringLiteral("TB700K, TB701K"));
    product(0, QStringLiteral("TB700K"));
    TestFiles::writeFile(m_rv->Servico.ItemIsoDirPath + QStringLiteral("TB700K.img"), "x");
    // LiveConsole.exe reads the firmware through the pause: a tool that ended would end the run.
    m_platform->shell->pollsBeforeExit = std::numeric_limits<int>::max();
    TFormRegravaAllwinnerStep2 screen;
    screen.SetServices({m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), nullptr});
    // A tick count is not negative, so -1 means the phase has not been seen yet, and the wait
    // below can test for a value of 0 or more.
    qint64 launched = -1;
    qint64 waiting = -1;
    QString pauseMsg;
    QString pauseFull;
    QString waitMsg;
    QString waitFull;
    // Connected before show(), so that no phase passes unrecorded. The texts are copied inside the
    // handler because the next phase overwrites the labels.
    connect(&screen, &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Pausing) {
            launched = Platform::clock().tickCount();
            pauseMsg = screen.Msg->text();
            pauseFull = screen.msgfull->text();
        }
        if (p == TFormRegravaStep2::Phase::Waiting) {
            waiting = Platform::clock().tickCount();
            waitMsg = screen.Msg->text();
            waitFull = screen.msgfull->text();
            screen.reject(); // enough: the wait began
        }
    });
    screen.show();
    // This limit is in real milliseconds, not program time, and it keeps the event loop running so
    // that the screen can advance.
    QTRY_VERIFY_WITH_TIMEOUT(waiting >= 0, 20000);
    QCOMPARE(pauseMsg, AllwinnerTexts::VerificandoFirmware);
    QCOMPARE(pauseFull, AllwinnerTexts::NaoConecte);
    // The pause starts a moment before the phase is announced; on a loaded
    // machine each real millisecond is 200 program milliseconds.
    QVERIFY2(waiting - launched >= 119000, qPrintable(QString::number(waiting - launched)));
    // The two bounds are 31000 program milliseconds apart, which is 155 real milliseconds at a
    // scale of 200. That is the room left for delays in timers and event handling.
    QVERIFY2(waiting - launched < 150000, qPrintable(QString::number(waiting - launched)));
    // The screen changes this text before display, so the expected text goes through the same
    // ShownText(). Mode 0 leads to the volume - version.
    QCOMPARE(waitMsg, TFormRegravaStep2::ShownText(AllwinnerTexts::VolumeMenos));
    QCOMPARE(waitFull, QStringLiteral("Aguardando detecção do dispositivo..."));
    // the tool was started as the pause began
    QCOMPARE(m_platform->shell->executed.last().fileName, QStringLiteral("RgAllWinner.bat"));
    // Closing the screen while it waits must not be reported to the host as the end of a run.
    QCOMPARE(m_host->runEnds, 0);
}

void TestFlowChoices::namedSetsAreSettings()
{
    using namespace RewriteSettings;
    // No setting has been written yet in this test, so these checks fix the built-in set. Changing
    // the default list means changing the count here too.
    QCOMPARE(AutoFlashProductIds().values().size(), 35);
    QVERIFY(AutoFlashProductIds().contains(135));
    // Ids may be asked for as a number or as text, and text that is not a number, like abc below,
    // is simply not in the set.
    QVERIFY(AutoFlashProductIds().contains(QStringLiteral("239")));
    QVERIFY(!AutoFlashProductIds().contains(242));
    QVERIFY(!AutoFlashProductIds().contains(QStringLiteral("abc")));
    QCOMPARE(AllwinnerVolumeDownProductIds().values(), (QList<int>{248, 240}));
    m_rv->Servico.Produto.ItemIDdispositivo = QStringLiteral("104");
    QVERIFY(!CheckIfAutoFlash(m_rv->Servico.Produto.ItemIDdispositivo));
    // Id 104 is outside the default set but within 100-105. The next call already sees the new
    // value, so the setting is read on each use rather than kept from the first.
    AppSettings::setValue(AutoFlashProductIds().key, QStringLiteral("100-105, 300"));
    QVERIFY(CheckIfAutoFlash(m_rv->Servico.Produto.ItemIDdispositivo));
    // A range includes both ends, so 3-5 gives 3, 4 and 5. The part that is no number is dropped
    // without losing what follows it.
    QCOMPARE(parseIds(QStringLiteral("1, 3-5, x, 9")), (QList<int>{1, 3, 4, 5, 9}));
}

// The screens are widgets, so this test needs a full QApplication and a Qt platform plugin to run.
QTEST_MAIN(TestFlowChoices)
#include "tst_flowchoices.moc"
