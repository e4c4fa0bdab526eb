/*
 * Builds a filled RepairRun and returns it by value; the product fields are fixed, and the two
 * folders hang off the paths of the Installation passed in.
 */
#include "SampleRuns.h"
#include "state/Installation.h"

namespace SampleRuns {

RepairRun tab10Mtk(const Installation &installation)
{
    RepairRun run;
    run.Produto.ItemModelo = QStringLiteral("Tab 10 Wi-Fi");
    run.Produto.ItemCodigo = QStringLiteral("TB1000W");
    run.Produto.ItemIDdispositivo = QStringLiteral("104");
    run.Produto.ItemBurnmode = 7;
    run.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1/firmware/TB1000W_v3.zip");
    // Plain concatenation, so ISODir (and ExecPath below) must already end in a separator.
    run.ItemIsoPlace = installation.ISODir + QStringLiteral("TB1000W_v3/");
    run.RewriterName = QStringLiteral("flash_tool.exe");
    run.RewriterParam = QStringLiteral(" -d MTK_AllInOne_DA.bin -c firmware-upgrade -s");
    run.RewriterPlace = installation.ExecPath + QStringLiteral("Rewriters/_rvrgmtk/");
    return run;
}

} // namespace SampleRuns
