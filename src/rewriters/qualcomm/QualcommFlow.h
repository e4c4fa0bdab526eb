#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The Qualcomm flow (burn mode 9): the device stays connected from the port
// screen on, so nothing is waited for; the writing phase starts at once and
// the screen then runs the programmer (QSaharaServer.exe) and the loader
// (fh_loader.exe) one after the other (TFormQualCommRewriter). The judge
// watches both programs.
class QualcommFlow : public RewriteFlow {
public:
    QualcommFlow() : RewriteFlow(FlowTable::Flow::Qualcomm) { }

    Instructions firstInstructions(const ToolLaunch &) const override;
    // The loader's line (RgQualComm.bat).
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    // The programs start once the writing phase runs (the screen does it).
    void launch(TFormRegravaStep2 &) override { }
    void announceWait(TFormRegravaStep2 &) override { }
    // The device is on its port already.
    bool deviceFound() const override { return true; }
    Instructions writingInstructions(const ToolLaunch &) const override;

    // The programmer's line (RgServerQsahara.bat); empty when a path cannot be quoted.
    static QString programmerLine(const ToolLaunch &launch);
};

namespace QualcommTexts {
inline const QString NaoDesconecte =
    QStringLiteral("Atenção, não desconecte o dispositivo do computador.\r\nAguarde o termino do processo.");
inline const QString PodeSoltar = QStringLiteral("Pode soltar os botões. Aguarde o término do processo");
} // namespace QualcommTexts
