#include "rewriters/mtk/MtkFlow.h"
#include "rewriters/FirmwareFiles.h"
#include "rewriters/framework/RewriteSettings.h"
#include "state/TrvUtils.h"

RewriteFlow::Instructions MtkFlow::firstInstructions(const TrvUtils &u) const
{
    const bool volumeUp = RewriteSettings::MtkVolumeUpModels().contains(u.ItemCodigo);
    return {volumeUp ? MtkTexts::VolumeMais : MtkTexts::VolumeMenos, Qt::black};
}

RewriterCommandLine::Line MtkFlow::commandLine(const TrvUtils &u) const
{
    // The scatter file is looked up when the progress screen starts.
    const QString scatter = FirmwareFiles::scatterFile(FirmwareFiles::folder(u.ISODir, u.ItemIsoLink));
    return RewriterCommandLine::mediaTek(u.RewriterName, u.RewriterParam, scatter);
}

RewriteFlow::Instructions MtkFlow::writingInstructions(const TrvUtils &) const
{
    return {MtkTexts::NaoSolte, Qt::red};
}

std::optional<RewriteFlow::FollowUp> MtkFlow::followUp(const TrvUtils &) const
{
    return FollowUp{kTvolumeMs, {MtkTexts::PodeSoltar, Qt::black}};
}

QString ReturnDaBinMtk(const TrvUtils &u)
{
    const bool secure = RewriteSettings::MtkSecureDaModels().contains(u.ItemCodigo);
    // The search runs whatever the model; only its use depends on the set.
    const QString found = FirmwareFiles::secureDownloadAgent(u.ItemIsoPlace);
    return RewriterCommandLine::downloadAgent(secure, found);
}
