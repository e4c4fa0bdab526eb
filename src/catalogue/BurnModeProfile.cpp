/*
 * Translates a burn mode number into a row of constants and joins those constants with texts known
 * only at run time. kRows is the data, rows() exposes it as a list, of() searches that list by
 * number, and family() and toolParam() work on the row found. A row names only the fields that
 * differ from the defaults in Row, and its designators must follow the order in which Row declares
 * them.
 */
#include "catalogue/BurnModeProfile.h"
#include <iterator>

namespace BurnModeProfile {

namespace {
using F = Flow;
using L = StartLine;
// Shared by modes 7, 13 and 16, which differ only in their package. The spaces at the ends of the
// parameter texts matter, because toolParam() joins the pieces without a separator.
constexpr const char *kFlashTool = "flash_tool.exe";
constexpr const char *kFlashToolParam = " -d ";
constexpr const char *kFlashToolAfterAgent = " -c firmware-upgrade -s";

// clang-format off
constexpr Row kRows[] = {
    {.burnMode = 0, .family = "allwinner", .flow = F::Allwinner, .toolName = "LiveConsole.exe", .toolParam = " /f",
        .package = "rvrgallwinner", .startLine = L::TelaInicial},
    {.burnMode = 1, .family = "rockchip", .flow = F::Rockchip, .toolName = "act.exe", .toolParam = " uf",
        .package = "rvrgrockchip", .startLine = L::TelaInicial},
    {.burnMode = 2, .family = "mtk", .flow = F::MediaTek, .toolName = "SpDT.exe",
        .toolParam = " -dl_type  firmware_upgrade -scatter ", .package = "rvrgmtkold"},
    {.burnMode = 4, .family = "intel", .flow = F::Intel, .toolName = "cflasher.exe", .toolParam = " -f ",
        .package = "rvrgintelold", .packageByWidth = true, .startLine = L::TelaInicial, .toolRunsDirectly = true},
    {.burnMode = 5, .flow = F::Win10Media, .packages = false, .installsDrivers = false, .needsWin7 = true,
        .bootSector = true},
    {.burnMode = 6, .family = "spreadstrum", .flow = F::Spreadtrum, .toolName = "CmdDloader.exe",
        .toolParam = " -C -pac", .package = "rvrgspreadstrumnewv1", .altServer = true},
    {.burnMode = 7, .family = "mtk", .flow = F::MediaTek, .toolName = kFlashTool, .toolParam = kFlashToolParam,
        .agentSuffix = kFlashToolAfterAgent, .package = "rvrgmtkv2", .altServer = true},
    {.burnMode = 8, .family = "intel", .flow = F::Intel, .toolName = "DownloadTool.exe",
        .toolParam = " -c USB1 --erase-mode=2", .package = "rvrgintel", .startLine = L::TelaInicialMinuscula},
    {.burnMode = 9, .family = "Qualcomm", .flow = F::Qualcomm, .toolName = "fh_loader.exe", .toolParam = "",
        .package = "rvrqualcommv2", .altServer = true, .startLine = L::TelaInicialMinuscula, .rebootPanel = true},
    {.burnMode = 10, .family = "TvBox", .flow = F::TvBoxMedia, .packages = false, .installsDrivers = false,
        .needsWin7 = true},
    {.burnMode = 11, .family = "allwinner", .flow = F::Allwinner, .toolName = "LiveConsole.exe", .toolParam = " /f",
        .package = "rvrgallwinner", .altServer = true, .probesPackageSize = false, .startLine = L::TelaInicial,
        .volumeUp = true},
    {.burnMode = 12, .family = "spreadstrum", .flow = F::Spreadtrum, .toolName = "CmdDloader.exe",
        .toolParam = " -C -pac", .package = "rvrgspreadstrumnewV2", .altServer = true, .volumeUp = true},
    {.burnMode = 13, .family = "mtk", .flow = F::MediaTek, .toolName = kFlashTool, .toolParam = kFlashToolParam,
        .agentSuffix = kFlashToolAfterAgent, .package = "rvrgmtk2017", .altServer = true},
    {.burnMode = 14, .family = "spreadstrum", .flow = F::SpreadtrumThread, .toolName = "CmdDloader.exe",
        .toolParam = " -C -pac", .package = "rvrgspreadstrumnewv1", .altServer = true},
    // Display media is no firmware rewrite.
    {.burnMode = 15, .family = "Telas", .flow = F::TelasMedia, .packages = false, .installsDrivers = false,
        .recordsRewrite = false},
    {.burnMode = 16, .family = "mtk", .flow = F::MediaTek, .toolName = kFlashTool, .toolParam = kFlashToolParam,
        .agentSuffix = kFlashToolAfterAgent, .package = "rvrgmtk1952", .altServer = true},
};
// clang-format on
} // namespace

const QList<Row> &rows()
{
    // Built once, on the first call, and kept until the program ends, so references handed out by
    // of() stay valid.
    static const QList<Row> table(std::begin(kRows), std::end(kRows));
    return table;
}

const Row &of(int burnMode)
{
    for (const Row &r : rows())
        if (r.burnMode == burnMode)
            return r;
    // Static because a reference to it is returned. Its burnMode stays -1 and does not echo the
    // number asked for: of(3).burnMode is -1. The flags that default to true, such as packages and
    // installsDrivers, are true here too, so Flow::None is what marks an unlisted mode.
    static const Row unlisted;
    return unlisted;
}

QString family(const Row &row, const QString &current)
{
    return row.family ? QString::fromLatin1(row.family) : current;
}

QString toolParam(const Row &row, const QString &downloadAgent)
{
    QString p = QString::fromLatin1(row.toolParam);
    // A non-null agentSuffix is what marks a tool as taking the agent. Mode 7 with the agent
    // "DA.bin" gives " -d DA.bin -c firmware-upgrade -s", while mode 2 has no suffix and returns
    // its toolParam alone, whatever agent is passed. A null toolParam, as in mode 5, gives an
    // empty text.
    if (takesDownloadAgent(row))
        p += downloadAgent + QString::fromLatin1(row.agentSuffix);
    return p;
}

} // namespace BurnModeProfile
