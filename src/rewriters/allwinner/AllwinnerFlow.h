#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The Allwinner flow (burn modes 0, 11): "LiveConsole.exe" with the
// firmware's image, started before the wait after a clean start; some
// models give the tool 120 s to check the firmware first. The judge
// watches the tool.
class AllwinnerFlow : public RewriteFlow {
public:
    AllwinnerFlow() : RewriteFlow(FlowTable::Flow::Allwinner) { }

    void cleanStart(TFormRegravaStep2 &screen) override;
    Instructions firstInstructions(const ToolLaunch &) const override { return {}; }
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    std::optional<Pause> pauseAfterLaunch(const ToolLaunch &launch) const override;
    std::optional<Instructions> waitInstructions(const ToolLaunch &launch) const override;
    Instructions writingInstructions(const ToolLaunch &launch) const override;

    // The press instruction: volume + (7 presses) for a burn mode whose
    // profile says so (11) outside AllwinnerMode11VolumeDownModels, else
    // volume − (5 presses); the ids of AllwinnerVolumeDownProductIds always
    // get volume −.
    static bool volumeUp(bool volumeUpMode, bool mode11VolumeDownModel, bool volumeDownId);

    static constexpr int kFirmwareCheckMs = 120000;
};

namespace AllwinnerTexts {
inline const QString VolumeMais = QStringLiteral(
    "ATENÇÃO, IMPORTANTE SEGUIR OS PASSOS\r\n\r\n1) Com seu dispositivo DESLIGADO, pressione e mantenha o botão de "
    "volume + (MAIS).\r\n2) Plugue o dispositivo ao computador.\r\n3) Pressione e solte REPETIDAMENTE o botão ligar "
    "por pelo menos 7 vezes(ainda mantendo pessionado o botão de volume + (MAIS).");
inline const QString VolumeMenos = QStringLiteral(
    "ATENÇÃO, IMPORTANTE SEGUIR OS PASSOS\r\n\r\n1) Com seu dispositivo DESLIGADO, pressione e mantenha o botão de "
    "volume - (menos).\r\n2) Plugue o dispositivo ao computador.\r\n3) Pressione e solte REPETIDAMENTE o botão ligar "
    "por pelo menos 5 vezes(ainda mantendo pessionado o botão de volume - (menos).");
inline const QString VerificandoFirmware = QStringLiteral(
    "Atenção, Aguarde enquanto estamos verificando a integridade do firmware, isto pode levar até 2 minutos...");
inline const QString NaoConecte = QStringLiteral("Atenção, não conecte seu dispositivo ao computador...");
inline const QString PodeSoltar = QStringLiteral("Pode soltar o botão de volume e aguardar o término do processo.");
inline const QString LiveConsole = QStringLiteral("LiveConsole.exe");
} // namespace AllwinnerTexts
