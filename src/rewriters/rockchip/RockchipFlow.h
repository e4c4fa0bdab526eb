#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The Rockchip flow (burn mode 1): "act.exe" with the firmware image,
// started only once the device is found in its burn mode; the judge watches
// the tool, with no early band.
class RockchipFlow : public RewriteFlow {
public:
    RockchipFlow() : RewriteFlow(FlowTable::Flow::Rockchip) { }

    Instructions firstInstructions(const ToolLaunch &) const override;
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    void announceWait(TFormRegravaStep2 &screen) override;
    Instructions writingInstructions(const ToolLaunch &) const override;
};

namespace RockchipTexts {
inline const QString Passos = QStringLiteral(
    "1- Deixe seu disposiivo totalmente desligado e desconectado do seu computador ou notebook.\r\n2- Agora, "
    "pressione e segure a tecla de volume (+).\r\n3- Continue segurando o botão volume (+) e agora conecte o cabo USB "
    "no disposiivo e no computador\r\n4- Continue segurando o botão volume (+) e pressione 5 vezes o botão  de ligar "
    "e desligar o disposiivo e depois solte todos os botões.");
inline const QString PodeSoltar = QStringLiteral("Pode soltar o botão de volume e aguardar o término do processo.");
inline const QString ObsHome =
    QStringLiteral("OBS. Caso seu dispositivo não tenha o botão de volume, use a tecla HOME");
} // namespace RockchipTexts
