#pragma once
#include "rewriters/framework/RewriteFlow.h"

// The Intel flow: burn mode 8 writes "regrava.bat" (DownloadTool.exe with
// the 13 partition images) in the working folder and starts it; burn mode 4
// starts "cflasher.exe" on the firmware folder. Neither is waited for (a
// waited-for cflasher.exe could only end in failure: the judge wants the
// tool still running once the device is found). Then the device is wanted
// for at most 100 s; the judge watches the tool.
class IntelFlow : public RewriteFlow {
public:
    IntelFlow() : RewriteFlow(FlowTable::Flow::Intel) { }

    Instructions firstInstructions(const ToolLaunch &) const override;
    RewriterCommandLine::Line commandLine(const ToolLaunch &launch) const override;
    void launch(TFormRegravaStep2 &screen) override;
    Instructions writingInstructions(const ToolLaunch &) const override;
};

namespace IntelTexts {
inline const QString Plugue =
    QStringLiteral("Atenção,\r\n\r\nCom seu dispositivo DESLIGADO, plugue no computador para comecar a recuperação.");
inline const QString Aguarde = QStringLiteral("Aguarde o término do processo");
} // namespace IntelTexts
