/*
 * Compares an independent table of literal expectations with what each reader derives from a burn
 * mode, so that a change in one profile row shows up wherever it has an effect. everyBurnMode
 * takes the profile row of the mode once and hands it to the family, package, driver, text and
 * abandonment rules, while the routing functions and the flow table receive the bare mode number.
 * Both routes must therefore agree on the same mode. The last test checks the rules that the
 * profile's own rows keep among themselves.
 */
#include "catalogue/BurnModeProfile.h"
#include "recovery/BurnModeRouting.h"
#include "rewriters/FlowTable.h"
#include "rewriters/allwinner/AllwinnerFlow.h"
#include "rewriters/framework/SuccessTexts.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "shell/ServiceAbandon.h"
#include "transfers/DriverInstallRules.h"
#include "transfers/ToolPackageRules.h"
#include <QTest>

// What each burn mode means to every reader: the family, the tool, the
// package, the flow, the texts and the per-mode variants of the flows.
class TestBurnModeProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyBurnMode_data();
    void everyBurnMode();
    void rowsAreListedOnceInModeOrder();
};

namespace {
const QString kKept = QStringLiteral("anterior"); // ItemChipset before the product was chosen
// Deliberately part of the expected flash_tool parameter: the test derives from its presence
// whether the route must ask for a download agent.
const QString kAgent = QStringLiteral("DA.bin");

QString flowName(BurnModeRouting::Flow f)
{
    using F = BurnModeRouting::Flow;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // new flow. A value outside the list gives an empty string, which equals no expected flow, as
    // even "no flow" is spelled "none".
    switch (f) {
    case F::None: return QStringLiteral("none");
    case F::Allwinner: return QStringLiteral("Allwinner");
    case F::Rockchip: return QStringLiteral("Rockchip");
    case F::MediaTek: return QStringLiteral("MediaTek");
    case F::Intel: return QStringLiteral("Intel");
    case F::Win10Media: return QStringLiteral("Win10Media");
    case F::TvBoxMedia: return QStringLiteral("TvBoxMedia");
    case F::TelasMedia: return QStringLiteral("TelasMedia");
    case F::Spreadtrum: return QStringLiteral("Spreadtrum");
    case F::SpreadtrumThread: return QStringLiteral("SpreadtrumThread");
    case F::Qualcomm: return QStringLiteral("Qualcomm");
    }
    return QString();
}

// Returns the name from the flow table's row, or an empty string when the mode has no rewrite
// flow, as for the media modes 5, 10 and 15.
QString rewriteFlowName(int burnMode)
{
    const auto f = FlowTable::forBurnMode(burnMode);
    return f ? FlowTable::row(*f).name : QString();
}
} // namespace

void TestBurnModeProfile::everyBurnMode_data()
{
    // The columns, the values streamed in each row and the fetches in everyBurnMode belong
    // together: values are matched to columns by position and type, so a new column must be added
    // at the same place in every row.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("family"); // kKept: ItemChipset stays
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("rewriteFlow"); // the flow table's row; empty: none
    QTest::addColumn<bool>("packages");
    QTest::addColumn<QString>("tool"); // empty: RewriterName stays
    QTest::addColumn<QString>("param"); // with kAgent as download agent
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("package"); // base name; empty: none
    QTest::addColumn<QString>("download64");
    QTest::addColumn<QString>("download32");
    // Expected for a product model that is not in the list of alternative-server models; a listed
    // model uses that server in every mode.
    QTest::addColumn<bool>("altServer");
    QTest::addColumn<bool>("probesSize");
    QTest::addColumn<QStringList>("media"); // log line, status, last action, operation type
    QTest::addColumn<QStringList>("win7"); // error code, status and action
    QTest::addColumn<bool>("recordsRewrite");
    QTest::addColumn<bool>("installsDrivers");
    QTest::addColumn<bool>("rebootPanel");
    QTest::addColumn<bool>("allwinnerVolumeUp");
    QTest::addColumn<bool>("spreadtrumVolumeUp");
    QTest::addColumn<QString>("abandonCode");
    QTest::addColumn<bool>("toolRunsDirectly"); // Intel: no command file
    QTest::addColumn<bool>("bootSector"); // the media gets the boot sector

    // The two log lines differ in the first letter and in the trailing space, and the comparison
    // is exact, so they are not interchangeable.
    const QString tela = QStringLiteral("Tela inicial de regravação ");
    const QString telaMin = QStringLiteral("tela inicial de regravação");
    // With "DA.bin" as the agent, the full parameter of modes 7, 13 and 16.
    const QString flashParam = QStringLiteral(" -d DA.bin -c firmware-upgrade -s");
    const QStringList none;
    const QStringList win10{"Tela inicial Regravacao win10", "Pendrive Win10", "Regravacao win10", "04"};
    const QStringList tvBox{"Tela inicial Regravacao tvBox", "Pendrive TvBox", "Regravacao TvBox", "14"};
    const QStringList telas{"Tela inicial Regravacao Telas", "Pendrive Telas", "Regravacao Telas", "15"};
    // Two texts only: the error code, then one string that serves as both status and action.
    const QStringList win10Refusal{"014", "Gravação win10"};
    const QStringList tvBoxRefusal{"015", "Gravação TvBox"};

    // clang-format off
    QTest::newRow("0")  << 0  << "allwinner"   << "Allwinner"        << "Allwinner"  << true  << "LiveConsole.exe"  << " /f" << tela
                        << "rvrgallwinner"        << "rvrgallwinner.zip"        << "rvrgallwinner.zip"        << false << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    QTest::newRow("1")  << 1  << "rockchip"    << "Rockchip"         << "Rockchip"   << true  << "act.exe"          << " uf" << tela
                        << "rvrgrockchip"         << "rvrgrockchip.zip"         << "rvrgrockchip.zip"         << false << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    QTest::newRow("2")  << 2  << "mtk"         << "MediaTek"         << "MediaTek"   << true  << "SpDT.exe"
                        << " -dl_type  firmware_upgrade -scatter " << QString()
                        << "rvrgmtkold"           << "rvrgmtkold.zip"           << "rvrgmtkold.zip"           << false << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // Same expectations as the unlisted modes at the end of the table: the old family and tool
    // stay, and the file name already set, here "old", just gains ".zip".
    QTest::newRow("3")  << 3  << kKept         << "none"             << QString()    << true  << QString()          << QString() << QString()
                        << QString()              << "old.zip"                  << "old.zip"                  << false << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // Of all the modes, this one alone has different packages for 64 and 32 bits, and it alone
    // runs its tool directly. Mode 8 has the same family and flow but shares neither trait.
    QTest::newRow("4")  << 4  << "intel"       << "Intel"            << "Intel"      << true  << "cflasher.exe"     << " -f " << tela
                        << "rvrgintelold"         << "rvrgintelold64.zip"       << "rvrgintelold32.zip"       << false << true
                        << none << none << true << true << false << false << false << "007" << true << false;
    // A media mode: no package, no tool and no drivers, but its own texts and a refusal on Windows
    // 7. It is the one mode whose media gets the boot sector.
    QTest::newRow("5")  << 5  << kKept         << "Win10Media"       << QString()    << false << QString()          << QString() << QString()
                        << QString()              << "old.zip"                  << "old.zip"                  << false << true
                        << win10 << win10Refusal << true << false << false << false << false << "007" << false << true;
    QTest::newRow("6")  << 6  << "spreadstrum" << "Spreadtrum"       << "Spreadtrum" << true  << "CmdDloader.exe"   << " -C -pac" << QString()
                        << "rvrgspreadstrumnewv1" << "rvrgspreadstrumnewv1.zip" << "rvrgspreadstrumnewv1.zip" << true  << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    QTest::newRow("7")  << 7  << "mtk"         << "MediaTek"         << "MediaTek"   << true  << "flash_tool.exe"   << flashParam << QString()
                        << "rvrgmtkv2"            << "rvrgmtkv2.zip"            << "rvrgmtkv2.zip"            << true  << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    QTest::newRow("8")  << 8  << "intel"       << "Intel"            << "Intel"      << true  << "DownloadTool.exe" << " -c USB1 --erase-mode=2" << telaMin
                        << "rvrgintel"            << "rvrgintel.zip"            << "rvrgintel.zip"            << false << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // Sets a tool but has an empty parameter, so an empty parameter does not mean that there is no
    // tool. It is also the one mode that asks for the reboot panel.
    QTest::newRow("9")  << 9  << "Qualcomm"    << "Qualcomm"         << "Qualcomm"   << true  << "fh_loader.exe"    << QString() << telaMin
                        << "rvrqualcommv2"        << "rvrqualcommv2.zip"        << "rvrqualcommv2.zip"        << true  << true
                        << none << none << true << true << true << false << false << "007" << false << false;
    QTest::newRow("10") << 10 << "TvBox"       << "TvBoxMedia"       << QString()    << false << QString()          << QString() << QString()
                        << QString()              << "old.zip"                  << "old.zip"                  << false << true
                        << tvBox << tvBoxRefusal << true << false << false << false << false << "007" << false << false;
    // Shares family, tool and package with mode 0 and differs in three points: it uses the
    // alternative server, skips the size probe and asks for volume up.
    QTest::newRow("11") << 11 << "allwinner"   << "Allwinner"        << "Allwinner"  << true  << "LiveConsole.exe"  << " /f" << tela
                        << "rvrgallwinner"        << "rvrgallwinner.zip"        << "rvrgallwinner.zip"        << true  << false
                        << none << none << true << true << false << true << false << "007" << false << false;
    // Differs from mode 6 in its package and in asking for volume up. Names are compared with
    // their case, so the "newV2" here and the "newv1" of modes 6 and 14 must stay as written.
    QTest::newRow("12") << 12 << "spreadstrum" << "Spreadtrum"       << "Spreadtrum" << true  << "CmdDloader.exe"   << " -C -pac" << QString()
                        << "rvrgspreadstrumnewV2" << "rvrgspreadstrumnewV2.zip" << "rvrgspreadstrumnewV2.zip" << true  << true
                        << none << none << true << true << false << false << true << "007" << false << false;
    // Modes 7, 13 and 16 run the same tool with the same parameter; only the package tells them
    // apart.
    QTest::newRow("13") << 13 << "mtk"         << "MediaTek"         << "MediaTek"   << true  << "flash_tool.exe"   << flashParam << QString()
                        << "rvrgmtk2017"          << "rvrgmtk2017.zip"          << "rvrgmtk2017.zip"          << true  << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // Mode 6 run through the worker-thread flow: tool, parameter and package are the same, and
    // only the two flow names differ.
    QTest::newRow("14") << 14 << "spreadstrum" << "SpreadtrumThread" << "Spreadtrum (worker thread)" << true << "CmdDloader.exe" << " -C -pac" << QString()
                        << "rvrgspreadstrumnewv1" << "rvrgspreadstrumnewv1.zip" << "rvrgspreadstrumnewv1.zip" << true  << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // The exception among the media modes: no Windows 7 refusal, no recorded rewrite and an
    // abandon code of its own, "018" where every other row has "007".
    QTest::newRow("15") << 15 << "Telas"       << "TelasMedia"       << QString()    << false << QString()          << QString() << QString()
                        << QString()              << "old.zip"                  << "old.zip"                  << false << true
                        << telas << none << false << false << false << false << false << "018" << false << false;
    QTest::newRow("16") << 16 << "mtk"         << "MediaTek"         << "MediaTek"   << true  << "flash_tool.exe"   << flashParam << QString()
                        << "rvrgmtk1952"          << "rvrgmtk1952.zip"          << "rvrgmtk1952.zip"          << true  << true
                        << none << none << true << true << false << false << false << "007" << false << false;
    // Customization sets 99 and never reaches the dispatcher; it and the
    // modes no table lists mean nothing of their own.
    for (int mode : {17, 99, -1})
        QTest::addRow("%d", mode) << mode << kKept << "none" << QString() << true << QString() << QString() << QString()
                                  << QString() << "old.zip" << "old.zip" << false << true
                                  << none << none << true << true << false << false << false << "007" << false << false;
    // clang-format on
}

void TestBurnModeProfile::everyBurnMode()
{
    QFETCH(int, mode);
    QFETCH(QString, family);
    QFETCH(QString, flow);
    QFETCH(QString, rewriteFlow);
    QFETCH(bool, packages);
    QFETCH(QString, tool);
    QFETCH(QString, param);
    QFETCH(QString, logLine);
    QFETCH(QString, package);
    QFETCH(QString, download64);
    QFETCH(QString, download32);
    QFETCH(bool, altServer);
    QFETCH(bool, probesSize);
    QFETCH(QStringList, media);
    QFETCH(QStringList, win7);
    QFETCH(bool, recordsRewrite);
    QFETCH(bool, installsDrivers);
    QFETCH(bool, rebootPanel);
    QFETCH(bool, allwinnerVolumeUp);
    QFETCH(bool, spreadtrumVolumeUp);
    QFETCH(QString, abandonCode);

    QFETCH(bool, toolRunsDirectly);
    QFETCH(bool, bootSector);
    // Must give a usable row for modes without an entry too, such as 3, 17, 99 and -1, because all
    // the rules below are called with it.
    const BurnModeProfile::Row &p = BurnModeProfile::of(mode);

    // the product record's family
    QCOMPARE(BurnModeProfile::family(p, kKept), family);

    // the dispatcher
    const BurnModeRouting::Route r = BurnModeRouting::route(mode);
    QCOMPARE(flowName(r.flow), flow);
    QCOMPARE(r.packages, packages);
    // The flag and the name have to agree: a route that sets no tool carries an empty name, so the
    // previous one stays.
    QCOMPARE(r.setsTool, !tool.isEmpty());
    QCOMPARE(r.rewriterName, tool);
    QCOMPARE(BurnModeRouting::rewriterParam(mode, kAgent), param);
    // Derived from the expected parameter instead of a column: for mode 7 it contains "DA.bin", so
    // the agent is required; for mode 2 it does not.
    QCOMPARE(r.takesDownloadAgent, param.contains(kAgent));
    QCOMPARE(r.logLine, logLine);
    const auto m = BurnModeRouting::media(mode);
    // Flattened into a list in the order of the column; a mode without media gives an empty list,
    // which equals the empty expectation.
    const QStringList mediaTexts =
        m ? QStringList{m->logLine, m->status, m->lastAction, m->tipoOperacao} : QStringList();
    QCOMPARE(mediaTexts, media);
    const auto refusal = BurnModeRouting::win7Refusal(mode);
    const QStringList refusalTexts =
        refusal ? QStringList{refusal->codigoErro, refusal->statusAndAction} : QStringList();
    QCOMPARE(refusalTexts, win7);
    QCOMPARE(BurnModeRouting::recordsRewrite(mode), recordsRewrite);

    // the tool acquisition
    QCOMPARE(ToolPackageRules::packageBaseName(p), package);
    // "old" is the name in use before, so it shows when the mode supplies none: mode 5 gives
    // "old.zip", mode 0 "rvrgallwinner.zip". The flag picks the 64-bit name when true and the
    // 32-bit one when false.
    QCOMPARE(ToolPackageRules::downloadName(p, true, QStringLiteral("old")), download64);
    QCOMPARE(ToolPackageRules::downloadName(p, false, QStringLiteral("old")), download32);
    const QStringList altModels{QStringLiteral("ALT01")};
    QCOMPARE(ToolPackageRules::usesAltServer(p, QString(), altModels), altServer);
    // A listed model is enough by itself, even for mode 0, which does not use the alternative
    // server on its own account.
    QCOMPARE(ToolPackageRules::usesAltServer(p, QStringLiteral("ALT01"), altModels), true);
    QCOMPARE(!ToolPackageRules::skipsSizeProbe(p), probesSize);

    // the kick-off
    QCOMPARE(DriverInstallRules::needsInstallation(false, p), installsDrivers);
    // A true first argument rules out the installation whatever the mode says.
    QCOMPARE(DriverInstallRules::needsInstallation(true, p), false);

    // the flows
    QCOMPARE(rewriteFlowName(mode), rewriteFlow);
    QCOMPARE(p.rebootPanel, rebootPanel);
    QCOMPARE(SuccessTexts::choose(p.rebootPanel, false, false) == SuccessTexts::Panel::Reboot, rebootPanel);
    // A true second argument yields the ordinary panel even for mode 9, so the mode's wish for the
    // reboot panel counts only when that argument is false.
    QCOMPARE(SuccessTexts::choose(p.rebootPanel, true, false), SuccessTexts::Panel::Ordinary);
    // The profile holds a single flag for both families, while the table keeps a column for each.
    // The readers below follow the flag without looking at the family, so each is compared with
    // either column being set: mode 12 makes the Allwinner rule true as well.
    QCOMPARE(p.volumeUp, allwinnerVolumeUp || spreadtrumVolumeUp);
    QCOMPARE(AllwinnerFlow::volumeUp(p.volumeUp, false, false), allwinnerVolumeUp || spreadtrumVolumeUp);
    // A true second argument switches volume up off, even for modes 11 and 12.
    QCOMPARE(AllwinnerFlow::volumeUp(p.volumeUp, true, false), false);
    // The first two texts are the same for every mode, so a different instruction can come only
    // from the mode's flag.
    const SpreadtrumInstructions::Product product{QStringLiteral("SEM-CONJUNTO"), QString(), p.volumeUp};
    QCOMPARE(SpreadtrumInstructions::forRewriter(product) == SpreadtrumInstructions::Instruction::VolumeUp,
        allwinnerVolumeUp || spreadtrumVolumeUp);
    QCOMPARE(SpreadtrumInstructions::forWorkerThread(product) == SpreadtrumInstructions::Instruction::VolumeUp,
        allwinnerVolumeUp || spreadtrumVolumeUp);
    QCOMPARE(p.toolRunsDirectly, toolRunsDirectly);
    QCOMPARE(p.bootSector, bootSector);
    QCOMPARE(ServiceAbandon::record(p, QString()).errorCode, abandonCode);
}

void TestBurnModeProfile::rowsAreListedOnceInModeOrder()
{
    // Starting at -1 with a strict comparison covers three rules at once: no negative mode,
    // ascending order and no mode listed twice.
    int last = -1;
    for (const BurnModeProfile::Row &r : BurnModeProfile::rows()) {
        QVERIFY2(r.burnMode > last, qPrintable(QString::number(r.burnMode)));
        last = r.burnMode;
        // Compares addresses, not contents: the lookup must return the listed row itself and not a
        // copy or a default row.
        QCOMPARE(&BurnModeProfile::of(r.burnMode), &r);
        // a mode that names a tool has a package and a flow to run it in
        QCOMPARE(r.toolName != nullptr, r.package != nullptr);
        // Mode 5 shows the other side: it has a flow but no tool and no packages, so both sides
        // are false. The next line then requires it to be a media flow, since a row goes without
        // packages exactly when its flow is one.
        QCOMPARE(r.toolName != nullptr, r.packages && r.flow != BurnModeProfile::Flow::None);
        QCOMPARE(BurnModeProfile::isMedia(r.flow), !r.packages);
    }
    // The loop cannot notice a row that is absent, so the number is checked too: 17 modes from 0
    // to 16, less one.
    QCOMPARE(BurnModeProfile::rows().size(), 16); // 0 to 16 but 3
}

QTEST_MAIN(TestBurnModeProfile)
#include "tst_burnmodeprofile.moc"
