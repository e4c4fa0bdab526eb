/*
 * Supplies the instructions, log text and command line of the Rockchip flow; the image path is
 * worked out anew on each commandLine() call.
 */
#include "rewriters/rockchip/RockchipFlow.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/rockchip/RockchipCommand.h"
#include <QDir>

RewriteFlow::Instructions RockchipFlow::firstInstructions(const ToolLaunch &) const
{
    return {RockchipTexts::Passos, Qt::black};
}

// The name is the folder's last part: ".../iso/FW1/" gives "FW1". An empty folder is caught first
// because QDir would read it as the current directory and return ".", not an empty name.
RewriterCommandLine::Line RockchipFlow::commandLine(const ToolLaunch &launch) const
{
    // The firmware folder's name: ItemIsoDirPath is ISODir + that name + "/"
    // (empty when the link's name was refused).
    const QString name = launch.firmwareFolder.isEmpty() ? QString() : QDir(launch.firmwareFolder).dirName();
    return RockchipCommand::line(launch.toolName, launch.parameters, RockchipCommand::image(launch.firmwareRoot, name));
}

void RockchipFlow::announceWait(TFormRegravaStep2 &screen)
{
    screen.LogLine(QStringLiteral("Aguardando detecção do dispositivo"));
}

RewriteFlow::Instructions RockchipFlow::writingInstructions(const ToolLaunch &) const
{
    return {RockchipTexts::PodeSoltar, Qt::black};
}
