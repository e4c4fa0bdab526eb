/*
 * Supplies the Allwinner steps of a rewrite: clearing old tool processes, the command line, an
 * optional pause and the texts shown to the operator. The choices rest on the launch's product
 * code, product id and burn-mode profile, looked up in the lists of RewriteSettings. No state is
 * kept here between steps.
 */
#include "rewriters/allwinner/AllwinnerFlow.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "rewriters/FirmwareFiles.h"
#include "rewriters/framework/RewriteSettings.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "state/RewriterCleanup.h"
#include "state/RunControl.h"
#include <QFileInfo>
#include <QLabel>

void AllwinnerFlow::cleanStart(TFormRegravaStep2 &screen)
{
    // A LiveConsole.exe left by an earlier run is ended first, so the
    // presence test sees only the new one.
    Processes &processes = Platform::processes();
    for (const ProcessInfo &p : processes.list()) {
        // The caption is tried both as a path, by its file name, and as a whole, without regard to
        // case.
        if (QFileInfo(p.caption).fileName().compare(AllwinnerTexts::LiveConsole, Qt::CaseInsensitive) == 0
            || p.caption.compare(AllwinnerTexts::LiveConsole, Qt::CaseInsensitive) == 0) {
            processes.killTree(p.caption);
            break; // every process of that name went with it
        }
    }
    // This is sent even when the loop found no match, and it is not waited for.
    screen.run().ExecuteNoWait(QStringLiteral("taskkill.exe"),
        RewriterCleanup::taskKillParameters(AllwinnerTexts::LiveConsole), QString(), true);
    // The label is looked up by object name and may be absent, hence the null test.
    if (auto *etapa = screen.findChild<QLabel *>(QStringLiteral("Label1")))
        etapa->hide();
}

RewriterCommandLine::Line AllwinnerFlow::commandLine(const ToolLaunch &launch) const
{
    return RewriterCommandLine::allwinner(
        launch.toolName, launch.parameters, FirmwareFiles::allwinnerImage(launch.firmwareFolder));
}

std::optional<RewriteFlow::Pause> AllwinnerFlow::pauseAfterLaunch(const ToolLaunch &launch) const
{
    // The pause is tied to the product code; nullopt means none for this model.
    if (!RewriteSettings::AllwinnerFirmwareCheckModels().contains(launch.productCode))
        return std::nullopt;
    return Pause{kFirmwareCheckMs, AllwinnerTexts::VerificandoFirmware, AllwinnerTexts::NaoConecte};
}

bool AllwinnerFlow::volumeUp(bool volumeUpMode, bool mode11VolumeDownModel, bool volumeDownId)
{
    // Either exclusion is enough: a volume-up profile with a listed product id still gives volume
    // −.
    return volumeUpMode && !mode11VolumeDownModel && !volumeDownId;
}

std::optional<RewriteFlow::Instructions> AllwinnerFlow::waitInstructions(const ToolLaunch &launch) const
{
    // The model list is searched by product code and the other list by product id, so the two keys
    // must not be swapped.
    const bool up = volumeUp(launch.profile().volumeUp,
        RewriteSettings::AllwinnerMode11VolumeDownModels().contains(launch.productCode),
        RewriteSettings::AllwinnerVolumeDownProductIds().contains(launch.productId));
    return Instructions{up ? AllwinnerTexts::VolumeMais : AllwinnerTexts::VolumeMenos, Qt::red};
}

RewriteFlow::Instructions AllwinnerFlow::writingInstructions(const ToolLaunch &) const
{
    return {AllwinnerTexts::PodeSoltar, Qt::black};
}
