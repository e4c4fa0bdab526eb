/*
 * Holds the settings of each rewrite flow in one table that is built on first use and not changed
 * afterwards. Callers go from a burn mode to a flow with forBurnMode, from the flow to its row
 * with row, and then read the row's fields. Tool names that depend on the run stay as placeholders
 * in the table and are resolved by the reader, as FlowEnds::kills does.
 */
#include "rewriters/FlowTable.h"

namespace FlowTable {

namespace {
using UsbDetection::DeviceTest;

const QString kConexao = QStringLiteral("Aguardando conexão do dispositivo...");
const QString kDeteccao = QStringLiteral("Aguardando detecção do dispositivo...");

ToolName tool(const char *exe)
{
    return ToolName::fixed(QString::fromLatin1(exe));
}

QList<Row> build()
{
    // Stands for the run's own tool, whose name is not known when the table is built;
    // resolve(rewriterName) fills it in later.
    const ToolName rewriter = ToolName::rewriterName();
    const ToolName upgradeDownload = tool("UpgradeDownload.exe");
    QList<Row> t;
    // Each row is filled by position, so a field added in the middle of Row needs a value at the
    // same place in every row. Here the 12 minutes of countdown match the 720 s of the bar and of
    // the limit.
    t << Row{Flow::MediaTek, QStringLiteral("MediaTek"),
        {QStringLiteral("TFormRegravaMtkStep1"), QStringLiteral("TFormRegravaMtkStep2")}, {QStringLiteral("MtkRG.bat")},
        {QStringLiteral("mtkrg.bat")}, DeviceTest::Mtk, DeviceTest::Mtk, 1200, ToolStart::BeforeWait, 12, 720, 40,
        std::nullopt, 720, Presence::Device, DeviceTest::Mtk, {}, {rewriter}, {rewriter}, true, false, false, kConexao};
    // The tool watched and the one ended differ here: presence follows the run's own tool, while
    // the kills name the console program.
    t << Row{Flow::Allwinner, QStringLiteral("Allwinner"),
        {QStringLiteral("TFormRegravaAllwinnerStep1"), QStringLiteral("TFormRegravaAllwinnerStep2")},
        {QStringLiteral("RgAllWinner.bat")}, {QStringLiteral("RgAllWinner.bat")}, DeviceTest::Allwinner,
        DeviceTest::Allwinner, 1200, ToolStart::BeforeWait, 10, 600, 90, std::nullopt, 600, Presence::Tool,
        DeviceTest::None, {rewriter}, {tool("LiveConsole.exe")}, {tool("liveconsole.exe")}, false, true, false,
        kDeteccao};
    // The warning test and the polled test differ: AnyBel before the progress screen, Rockchip
    // during the wait. There is no early band, but the 900 s limit still applies.
    t << Row{Flow::Rockchip, QStringLiteral("Rockchip"),
        {QStringLiteral("TFormRegravaRockChipStep1"), QStringLiteral("TFormRegravaRockChipStep2")},
        {QStringLiteral("RgRockchip.bat")}, {QStringLiteral("RgRockchip.bat")}, DeviceTest::AnyBel,
        DeviceTest::Rockchip, 1200, ToolStart::AfterDeviceFound, 12, 900, std::nullopt, std::nullopt, 900,
        Presence::Tool, DeviceTest::None, {rewriter}, {tool("act.exe")}, {tool("act.exe")}, true, true, false,
        kDeteccao};
    // DownloadTool.exe is started by "regrava.bat" in the working folder;
    // the flasher runs directly (Intel launch, BurnModeProfile::Row::toolRunsDirectly).
    t << Row{Flow::Intel, QStringLiteral("Intel"),
        {QStringLiteral("TFormRegravaIntelStep1"), QStringLiteral("TFormRegravaIntelStep2")},
        {QStringLiteral("regrava.bat")}, {QStringLiteral("regrava.bat")}, DeviceTest::Intel, DeviceTest::Intel, 100,
        ToolStart::BeforeWait, 8, 480, 90, std::nullopt, 470, Presence::Tool, DeviceTest::None, {rewriter}, {rewriter},
        {rewriter}, true, false, false, kConexao};
    // The one row with a short early band: earlyBand gives 40 for a model that has it and 90 for
    // the others.
    t << Row{Flow::Spreadtrum, QStringLiteral("Spreadtrum"),
        {QStringLiteral("TFormSpreadstrumGetPort"), QStringLiteral("TFormSpreadstrumDisconect"),
            QStringLiteral("TFormSpreadstrumRewriter")},
        {QStringLiteral("RgSpreadstrum.bat")}, {QStringLiteral("RgSpreadstrum.bat")}, DeviceTest::Spreadtrum,
        DeviceTest::Spreadtrum, 1200, ToolStart::BeforeFirmwareReading, 20, 1200, 90, 40, 1200, Presence::Tool,
        // The loader too: a loader that hangs must not go on writing (or hold
        // the port) after the run has ended.
        DeviceTest::None, {tool("CmdDloader.exe"), upgradeDownload}, {upgradeDownload, tool("CmdDloader.exe")},
        {upgradeDownload}, false, true, true, kDeteccao};
    // No wait takes place, hence the None test, the zero limit, the empty waiting text and no
    // kills for a not-found end. Without presence, bands or time limit, the tool's output has to
    // decide the result.
    t << Row{Flow::SpreadtrumThread, QStringLiteral("Spreadtrum (worker thread)"),
        {QStringLiteral("TFormSpreadstrumGetPort"), QStringLiteral("TFormSpreadstrumDisconect"),
            QStringLiteral("TFormSpdtRewriteThread")},
        {}, {}, DeviceTest::Spreadtrum, DeviceTest::None, 0, ToolStart::WhenScreenOpens, 15, 900, std::nullopt,
        std::nullopt, std::nullopt, Presence::None, DeviceTest::None, {}, {upgradeDownload}, {}, false, true, true,
        QString()};
    // The two command files and their start names pair up by position, so both lists must keep the
    // same order and length.
    t << Row{Flow::Qualcomm, QStringLiteral("Qualcomm"),
        {QStringLiteral("TFormQualcommGetPort"), QStringLiteral("TFormQualCommRewriter")},
        {QStringLiteral("RgServerQsahara.bat"), QStringLiteral("RgQualComm.bat")},
        {QStringLiteral("RgServerQsahara.bat"), QStringLiteral("RgQualComm.bat")}, DeviceTest::Qualcomm,
        DeviceTest::None, 0, ToolStart::WhenScreenOpens, 8, 480, 90, std::nullopt, 470, Presence::Tool,
        DeviceTest::None, {tool("fh_loader.exe"), tool("QSaharaServer.exe")},
        {tool("fh_loader.exe"), tool("QSaharaServer.exe")}, {}, false, true, true, QString()};
    return t;
}
} // namespace

const QList<Row> &rows()
{
    // Built once, on the first call; the references that row() hands out stay valid because the
    // list is const and lives until the program ends.
    static const QList<Row> table = build();
    return table;
}

const Row &row(Flow flow)
{
    for (const Row &r : rows())
        if (r.flow == flow)
            return r;
    // A flow without a row must not get here, since reaching this point is undefined behaviour; a
    // flow returned by forBurnMode always has one.
    Q_UNREACHABLE();
}

std::optional<Flow> forBurnMode(int burnMode)
{
    // The profile may name a flow that has no row, such as a media flow, so the table is searched
    // before the flow is returned.
    const Flow flow = BurnModeProfile::of(burnMode).flow;
    for (const Row &r : rows())
        if (r.flow == flow)
            return flow;
    return std::nullopt;
}

std::optional<int> earlyBand(const Row &row, bool shortBandModel)
{
    // This asks whether a short band exists, not whether it is above zero; a row without one falls
    // back to its normal band, which may be empty too.
    if (shortBandModel && row.shortEarlyBandS)
        return row.shortEarlyBandS;
    return row.earlyBandS;
}

} // namespace FlowTable
