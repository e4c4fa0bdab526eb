#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The Spreadtrum flow of burn modes 6 and 12: "CmdDloader.exe" with the
// package and the port found by the port screen, started before a
// firmware-reading pause of 1, 5 or 8 minutes; then the device is wanted
// and the judge watches both Spreadtrum tools.
class SpreadtrumFlow : public RewriteFlow {
public:
    SpreadtrumFlow() : RewriteFlow(FlowTable::Flow::Spreadtrum) { }

    Instructions firstInstructions(const ToolLaunch &launch) const override;
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    std::optional<Pause> pauseAfterLaunch(const ToolLaunch &launch) const override;
    Instructions writingInstructions(const ToolLaunch &) const override;
    std::optional<FollowUp> followUp(const ToolLaunch &) const override;
    RewriteJudge::Limits limits(const ToolLaunch &launch) const override;

    static constexpr int kTmudamsgMs = 4000;
};

namespace SpreadtrumTexts {
inline const QString LendoFirmware =
    QStringLiteral("Aguarde, lendo arquivo de firmware...\r\n\r\nLembrete: Caso seja possível, retire e coloque "
                   "novamente a bateria, antes de fazer a regravação.");
inline const QString NaoSolte = QStringLiteral("NÃO SOLTE O BOTÃO AINDA... AGUARDE...");
inline const QString PodeSoltar = QStringLiteral("Pode soltar o botão e aguardar o término do processo.");
} // namespace SpreadtrumTexts
