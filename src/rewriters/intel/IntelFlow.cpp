#include "rewriters/intel/IntelFlow.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/intel/IntelCommand.h"
#include "state/TrvUtils.h"
#include <QDebug>

RewriteFlow::Instructions IntelFlow::firstInstructions(const TrvUtils &) const
{
    return {IntelTexts::Plugue, Qt::black};
}

RewriterCommandLine::Line IntelFlow::commandLine(const TrvUtils &u) const
{
    const auto args = IntelCommand::downloadToolArguments(u.ItemIsoPlace);
    return {IntelCommand::regravaLine(args.value_or(QString())), !args.has_value()};
}

void IntelFlow::launch(TFormRegravaStep2 &screen)
{
    TrvUtils &u = screen.rv();
    if (u.BurnProfile().toolRunsDirectly) {
        // The firmware folder, as it lies on disk, ending in one separator.
        const auto args = IntelCommand::cflasherArguments(u.RewriterParam, u.ItemIsoDirPath);
        if (!args) {
            qWarning().noquote() << "cflasher.exe not started: the firmware folder cannot be quoted";
            screen.NoteToolNotStarted(u.RewriterName);
            return;
        }
        // Started without waiting, as every other tool: it waits for the
        // device itself, and the judge watches it like DownloadTool.exe.
        screen.LogLine(IntelCommand::logLine(*args));
        screen.StartTool(u.RewriterName, *args, u.RewriterPlace, IntelCommand::logLine(*args));
        return;
    }
    const auto args = IntelCommand::downloadToolArguments(u.ItemIsoPlace);
    if (!args) {
        qWarning().noquote() << "DownloadTool.exe not started: an image path cannot be quoted";
        screen.NoteToolNotStarted(u.RewriterName);
        return;
    }
    screen.LogLine(IntelCommand::logLine(*args));
    TrvUtils::CriaBatNoSlash(u.ExecPath + QStringLiteral("regrava.bat"), IntelCommand::regravaLine(*args));
    screen.StartTool(u.ExecPath + QStringLiteral("regrava.bat"), *args, u.RewriterPlace, IntelCommand::logLine(*args));
}

RewriteFlow::Instructions IntelFlow::writingInstructions(const TrvUtils &) const
{
    return {IntelTexts::Aguarde, Qt::black};
}
