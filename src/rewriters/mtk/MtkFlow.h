#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The MediaTek flow (burn modes 2, 7, 13, 16): "flash_tool.exe" or
// "SpDT.exe" with the firmware's scatter file, started before the wait;
// the judge watches the MediaTek device itself.
class MtkFlow : public RewriteFlow {
public:
    MtkFlow() : RewriteFlow(FlowTable::Flow::MediaTek) { }

    Instructions firstInstructions(const ToolLaunch &launch) const override;
    QString launchLogLine() const override { return QStringLiteral("chamando regravador"); }
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    Instructions writingInstructions(const ToolLaunch &launch) const override;
    std::optional<FollowUp> followUp(const ToolLaunch &launch) const override;

    // Tvolume: 5000 ms into the writing phase.
    static constexpr int kTvolumeMs = 5000;
};

namespace MtkTexts {
inline const QString VolumeMais = QStringLiteral("Atenção,\r\n\r\n1) Com seu dispositivo DESLIGADO, Pressione e segure "
                                                 "o botão de volume + (mais)\r\n\r\n2) plugue o "
                                                 "dispositivo no computador para comecar a recuperação.");
inline const QString VolumeMenos = QStringLiteral(
    "Atenção,\r\n\r\n1) Com seu dispositivo DESLIGADO, Pressione e segure o botão de volume - (menos)\r\n\r\n2) plugue "
    "o dispositivo no computador para comecar a recuperação.");
inline const QString NaoSolte = QStringLiteral("Não solte o botão de volume ainda ...");
inline const QString PodeSoltar = QStringLiteral("Pode soltar o botão de volume, aguarde o processo terminar ...");
} // namespace MtkTexts

// ReturnDaBinMtk: the download-agent argument of "flash_tool.exe": the
// quoted DA_SWSEC file of the unpacked firmware (ItemIsoPlace) for a
// product (ItemCodigo) of MtkSecureDaModels that has one, else
// "MTK_AllInOne_DA.bin" (a file of the tool package).
QString ReturnDaBinMtk(const QString &productCode, const QString &firmwarePlace);
