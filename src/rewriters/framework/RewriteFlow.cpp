/*
 * Holds the defaults a flow inherits: device tests, presence test and limits are read from its
 * table row, and the launch writes the command file and has the screen start it.
 */
#include "rewriters/framework/RewriteFlow.h"
#include "rewriters/UsbDetection.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "state/TrvUtils.h"
#include <QDebug>

bool RewriteFlow::deviceOnWarningScreen() const
{
    return UsbDetection::run(m_row.warningTest);
}

void RewriteFlow::launch(TFormRegravaStep2 &screen)
{
    const ToolLaunch &launch = screen.launch();
    const RewriterCommandLine::Line line = commandLine(launch);
    if (line.pathRefused)
        qWarning().noquote() << "a firmware path that cannot be quoted was left out of the command line";
    const QString logged = RewriterCommandLine::logLine(line);
    screen.LogLine(logged);
    const QString file = m_row.commandFiles.value(0);
    // A row without a start name starts the command file under its own name.
    const QString start = m_row.startNames.value(0, file);
    // The file must be written before StartTool runs it. Folder and name are joined with nothing
    // between them.
    TrvUtils::CriaBatNoSlash(launch.toolFolder + file, line.text);
    screen.StartTool(start, QString(), launch.toolFolder, logged);
}

void RewriteFlow::announceWait(TFormRegravaStep2 &screen)
{
    const QString text = QStringLiteral("Aguardando Detecção de dispostivo");
    screen.LogLine(text);
    screen.LastAction(text);
}

bool RewriteFlow::deviceFound() const
{
    return UsbDetection::run(m_row.waitTest);
}

std::optional<bool> RewriteFlow::stillWorking(const ToolLaunch &launch) const
{
    return RewriteJudge::stillWorkingNow(m_row, launch.toolName);
}

RewriteJudge::Limits RewriteFlow::limits(const ToolLaunch &) const
{
    // A row without a limit hands 0 to the judge.
    return {m_row.earlyBandS, m_row.limitS.value_or(0)};
}
