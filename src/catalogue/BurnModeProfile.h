#pragma once
#include <QList>
#include <QString>

// What a burn mode (the catalogue's IdBurnMode) means to the whole run, one
// row per mode: the chip family, the flow, the vendor tool and its package,
// the keys of the texts, and the few things a flow does differently for one
// of its modes. The product record, the kick-off, the dispatcher, the tool
// acquisition and the flows read it; no other code tells modes apart.
namespace BurnModeProfile {

// The flow the dispatcher opens.
enum class Flow {
    None, // nothing is opened (3, unknown modes)
    Allwinner,
    Rockchip,
    MediaTek,
    Intel,
    Win10Media,
    TvBoxMedia,
    TelasMedia,
    Spreadtrum,
    SpreadtrumThread,
    Qualcomm,
};

// Key of the operation-log line written before the first rewrite screen.
enum class StartLine {
    None,
    TelaInicial, // "Tela inicial de regravação "
    TelaInicialMinuscula, // "tela inicial de regravação"
};

struct Row {
    int burnMode = -1;
    // ItemChipset; null: the chipset text is left as it was.
    const char *family = nullptr;
    Flow flow = Flow::None;
    // The firmware is unpacked and the tool package fetched before the flow.
    bool packages = true;
    // RewriterName; null: left as it was (and RewriterParam too).
    const char *toolName = nullptr;
    // RewriterParam; for a tool that takes the firmware's download agent,
    // the text before the agent, agentSuffix the text after it.
    const char *toolParam = nullptr;
    const char *agentSuffix = nullptr;
    // The tool package's base name; null: the mode has none of its own.
    const char *package = nullptr;
    bool packageByWidth = false; // "64" or "32" follows the base name
    bool altServer = false; // the package always comes from the alternative server
    bool probesPackageSize = true; // false: the package is downloaded every time
    StartLine startLine = StartLine::None;
    bool installsDrivers = true; // the kick-off installs the USB drivers first
    bool recordsRewrite = true; // the run is recorded as a firmware rewrite
    bool needsWin7 = false; // the media is made only from Windows 7 on
    // Per-mode variants inside a flow.
    bool volumeUp = false; // the instructions hold volume + (Allwinner, Spreadtrum)
    bool toolRunsDirectly = false; // Intel: the flasher runs without a command file
    bool rebootPanel = false; // the success screen shows the REBOOT panel
    bool bootSector = false; // the media gets the boot sector
};

// Every listed mode, in mode order.
const QList<Row> &rows();
// The row of a mode; a row that means nothing of its own (no family, no
// flow, no tool, no package) for modes the table does not list.
const Row &of(int burnMode);

// ItemChipset after the mode was chosen.
QString family(const Row &row, const QString &current);
// RewriterParam; the download agent only counts for a tool that takes one.
QString toolParam(const Row &row, const QString &downloadAgent);
inline bool takesDownloadAgent(const Row &row)
{
    return row.agentSuffix != nullptr;
}
inline bool isMedia(Flow f)
{
    return f == Flow::Win10Media || f == Flow::TvBoxMedia || f == Flow::TelasMedia;
}

} // namespace BurnModeProfile
