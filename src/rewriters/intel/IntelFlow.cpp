/*
 * Supplies the texts and the start of the tool for the Intel progress screen. The profile of the
 * burn mode decides between running the tool directly and going through a batch file, and both
 * ways end in the screen's StartTool or, when no command can be built, in NoteToolNotStarted.
 */
#include "rewriters/intel/IntelFlow.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/intel/IntelCommand.h"
#include "state/TrvUtils.h"
#include <QDebug>

RewriteFlow::Instructions IntelFlow::firstInstructions(const ToolLaunch &) const
{
    return {IntelTexts::Plugue, Qt::black};
}

RewriterCommandLine::Line IntelFlow::commandLine(const ToolLaunch &launch) const
{
    // On failure the line is just "DownloadTool.exe" and the second member is true, so that member
    // must be checked before the text is used.
    const auto args = IntelCommand::downloadToolArguments(launch.firmwarePlace);
    return {IntelCommand::regravaLine(args.value_or(QString())), !args.has_value()};
}

// Each branch builds its arguments before it logs or starts anything, so a path that cannot be
// quoted leaves no command line in the operation log and no new batch file.
void IntelFlow::launch(TFormRegravaStep2 &screen)
{
    const ToolLaunch &launch = screen.launch();
    if (launch.profile().toolRunsDirectly) {
        // The firmware folder, as it lies on disk, ending in one separator.
        const auto args = IntelCommand::cflasherArguments(launch.parameters, launch.firmwareFolder);
        if (!args) {
            qWarning().noquote() << "cflasher.exe not started: the firmware folder cannot be quoted";
            screen.NoteToolNotStarted(launch.toolName);
            return;
        }
        // Started without waiting, as every other tool: it waits for the
        // device itself, and the judge watches it like DownloadTool.exe.
        screen.LogLine(IntelCommand::logLine(*args));
        screen.StartTool(launch.toolName, *args, launch.toolFolder, IntelCommand::logLine(*args));
        return;
    }
    const auto args = IntelCommand::downloadToolArguments(launch.firmwarePlace);
    if (!args) {
        qWarning().noquote() << "DownloadTool.exe not started: an image path cannot be quoted";
        screen.NoteToolNotStarted(launch.toolName);
        return;
    }
    screen.LogLine(IntelCommand::logLine(*args));
    // The batch file has to be written before StartTool names it. programFolder is joined as it
    // stands, so it must already end in a separator; the tool folder is passed only as the working
    // directory.
    TrvUtils::CriaBatNoSlash(launch.programFolder + QStringLiteral("regrava.bat"), IntelCommand::regravaLine(*args));
    screen.StartTool(
        launch.programFolder + QStringLiteral("regrava.bat"), *args, launch.toolFolder, IntelCommand::logLine(*args));
}

RewriteFlow::Instructions IntelFlow::writingInstructions(const ToolLaunch &) const
{
    return {IntelTexts::Aguarde, Qt::black};
}
