/*
 * Supplies the shared rewrite steps with the Spreadtrum texts, command line and times. The answers
 * are worked out from the ToolLaunch passed in, the model sets and the flow's table row; nothing
 * is stored between calls.
 */
#include "rewriters/spreadtrum/SpreadtrumFlow.h"
#include "rewriters/spreadtrum/SpreadtrumCommand.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumPackage.h"

namespace {
SpreadtrumInstructions::Product product(const ToolLaunch &launch)
{
    return {launch.productCode, launch.productId, launch.profile().volumeUp};
}
} // namespace

RewriteFlow::Instructions SpreadtrumFlow::firstInstructions(const ToolLaunch &launch) const
{
    using namespace SpreadtrumInstructions;
    return {text(forRewriter(product(launch))), Qt::black};
}

RewriterCommandLine::Line SpreadtrumFlow::commandLine(const ToolLaunch &launch) const
{
    // With no package in the folder, topLevelPath() gives the folder itself, so a command is still
    // built.
    return SpreadtrumCommand::line(
        launch.toolName, launch.parameters, SpreadtrumPackage::topLevelPath(launch.firmwareFolder), launch.port);
}

// Seconds become milliseconds here: a button-1 model's 60 gives 60000.
std::optional<RewriteFlow::Pause> SpreadtrumFlow::pauseAfterLaunch(const ToolLaunch &launch) const
{
    // The instructions stay hidden while the tool reads the package.
    return Pause{SpreadtrumInstructions::firmwareReadingSeconds(product(launch)) * 1000, firstInstructions(launch).text,
        SpreadtrumTexts::LendoFirmware};
}

RewriteFlow::Instructions SpreadtrumFlow::writingInstructions(const ToolLaunch &) const
{
    return {SpreadtrumTexts::NaoSolte, Qt::red};
}

std::optional<RewriteFlow::FollowUp> SpreadtrumFlow::followUp(const ToolLaunch &) const
{
    return FollowUp{kTmudamsgMs, {SpreadtrumTexts::PodeSoltar, Qt::black}};
}

RewriteJudge::Limits SpreadtrumFlow::limits(const ToolLaunch &launch) const
{
    // A flow row without a limit of its own falls back to 1200.
    return {SpreadtrumInstructions::earlyBandSeconds(product(launch)), row().limitS.value_or(1200)};
}
