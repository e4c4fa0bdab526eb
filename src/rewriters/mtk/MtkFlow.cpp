/*
 * Chooses the volume-button texts, the scatter-file command line and the download agent of the
 * MediaTek flow from the product code and the unpacked firmware. The texts follow the run: hold
 * the button, do not release it yet, then release it.
 */
#include "rewriters/mtk/MtkFlow.h"
#include "rewriters/FirmwareFiles.h"
#include "rewriters/framework/RewriteSettings.h"

RewriteFlow::Instructions MtkFlow::firstInstructions(const ToolLaunch &launch) const
{
    // Models in the set are told to hold volume up; a code not listed gets volume down.
    const bool volumeUp = RewriteSettings::MtkVolumeUpModels().contains(launch.productCode);
    return {volumeUp ? MtkTexts::VolumeMais : MtkTexts::VolumeMenos, Qt::black};
}

RewriterCommandLine::Line MtkFlow::commandLine(const ToolLaunch &launch) const
{
    // The scatter file is looked up when the progress screen starts.
    const QString scatter = FirmwareFiles::scatterFile(FirmwareFiles::folder(launch.firmwareRoot, launch.firmwareLink));
    return RewriterCommandLine::mediaTek(launch.toolName, launch.parameters, scatter);
}

RewriteFlow::Instructions MtkFlow::writingInstructions(const ToolLaunch &) const
{
    return {MtkTexts::NaoSolte, Qt::red};
}

std::optional<RewriteFlow::FollowUp> MtkFlow::followUp(const ToolLaunch &) const
{
    // Replaces the red "do not release" text 5000 ms into writing, in black again.
    return FollowUp{kTvolumeMs, {MtkTexts::PodeSoltar, Qt::black}};
}

QString ReturnDaBinMtk(const QString &productCode, const QString &firmwarePlace)
{
    const bool secure = RewriteSettings::MtkSecureDaModels().contains(productCode);
    // The search runs whatever the model; only its use depends on the set.
    const QString found = FirmwareFiles::secureDownloadAgent(firmwarePlace);
    return RewriterCommandLine::downloadAgent(secure, found);
}
