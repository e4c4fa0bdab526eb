#include "rewriters/spreadtrum/SpreadtrumFlow.h"
#include "rewriters/spreadtrum/SpreadtrumCommand.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumPackage.h"
#include "state/TrvUtils.h"

namespace {
SpreadtrumInstructions::Product product(const TrvUtils &u)
{
    return {u.ItemCodigo, u.ItemIDdispositivo, u.BurnProfile().volumeUp};
}
} // namespace

RewriteFlow::Instructions SpreadtrumFlow::firstInstructions(const TrvUtils &u) const
{
    using namespace SpreadtrumInstructions;
    return {text(forRewriter(product(u))), Qt::black};
}

RewriterCommandLine::Line SpreadtrumFlow::commandLine(const TrvUtils &u) const
{
    return SpreadtrumCommand::line(
        u.RewriterName, u.RewriterParam, SpreadtrumPackage::topLevelPath(u.ItemIsoDirPath), u.ItemPort);
}

std::optional<RewriteFlow::Pause> SpreadtrumFlow::pauseAfterLaunch(const TrvUtils &u) const
{
    // The instructions stay hidden while the tool reads the package.
    return Pause{SpreadtrumInstructions::firmwareReadingSeconds(product(u)) * 1000, firstInstructions(u).text,
        SpreadtrumTexts::LendoFirmware};
}

RewriteFlow::Instructions SpreadtrumFlow::writingInstructions(const TrvUtils &) const
{
    return {SpreadtrumTexts::NaoSolte, Qt::red};
}

std::optional<RewriteFlow::FollowUp> SpreadtrumFlow::followUp(const TrvUtils &) const
{
    return FollowUp{kTmudamsgMs, {SpreadtrumTexts::PodeSoltar, Qt::black}};
}

RewriteJudge::Limits SpreadtrumFlow::limits(const TrvUtils &u) const
{
    return {SpreadtrumInstructions::earlyBandSeconds(product(u)), row().limitS.value_or(1200)};
}
