#include "rewriters/allwinner/AllwinnerFlow.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "rewriters/FirmwareFiles.h"
#include "rewriters/framework/RewriteSettings.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "state/RewriterCleanup.h"
#include "state/TrvUtils.h"
#include <QFileInfo>
#include <QLabel>

void AllwinnerFlow::cleanStart(TFormRegravaStep2 &screen)
{
    // A LiveConsole.exe left by an earlier run is ended first, so the
    // presence test sees only the new one.
    Processes &processes = Platform::processes();
    for (const ProcessInfo &p : processes.list()) {
        if (QFileInfo(p.caption).fileName().compare(AllwinnerTexts::LiveConsole, Qt::CaseInsensitive) == 0
            || p.caption.compare(AllwinnerTexts::LiveConsole, Qt::CaseInsensitive) == 0) {
            processes.killTree(p.caption);
            break; // every process of that name went with it
        }
    }
    screen.rv().ExecuteNoWait(QStringLiteral("taskkill.exe"),
        RewriterCleanup::taskKillParameters(AllwinnerTexts::LiveConsole), QString(), true);
    if (auto *etapa = screen.findChild<QLabel *>(QStringLiteral("Label1")))
        etapa->hide();
}

RewriterCommandLine::Line AllwinnerFlow::commandLine(const TrvUtils &u) const
{
    return RewriterCommandLine::allwinner(
        u.RewriterName, u.RewriterParam, FirmwareFiles::allwinnerImage(u.ItemIsoDirPath));
}

std::optional<RewriteFlow::Pause> AllwinnerFlow::pauseAfterLaunch(const TrvUtils &u) const
{
    if (!RewriteSettings::AllwinnerFirmwareCheckModels().contains(u.ItemCodigo))
        return std::nullopt;
    return Pause{kFirmwareCheckMs, AllwinnerTexts::VerificandoFirmware, AllwinnerTexts::NaoConecte};
}

bool AllwinnerFlow::volumeUp(bool volumeUpMode, bool mode11VolumeDownModel, bool volumeDownId)
{
    return volumeUpMode && !mode11VolumeDownModel && !volumeDownId;
}

std::optional<RewriteFlow::Instructions> AllwinnerFlow::waitInstructions(const TrvUtils &u) const
{
    const bool up =
        volumeUp(u.BurnProfile().volumeUp, RewriteSettings::AllwinnerMode11VolumeDownModels().contains(u.ItemCodigo),
            RewriteSettings::AllwinnerVolumeDownProductIds().contains(u.ItemIDdispositivo));
    return Instructions{up ? AllwinnerTexts::VolumeMais : AllwinnerTexts::VolumeMenos, Qt::red};
}

RewriteFlow::Instructions AllwinnerFlow::writingInstructions(const TrvUtils &) const
{
    return {AllwinnerTexts::PodeSoltar, Qt::black};
}
