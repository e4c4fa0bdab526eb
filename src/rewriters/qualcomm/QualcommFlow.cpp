#include "rewriters/qualcomm/QualcommFlow.h"
#include "rewriters/qualcomm/QualcommCommand.h"

RewriteFlow::Instructions QualcommFlow::firstInstructions(const ToolLaunch &) const
{
    return {QualcommTexts::NaoDesconecte, Qt::black};
}

RewriterCommandLine::Line QualcommFlow::commandLine(const ToolLaunch &launch) const
{
    const auto args = QualcommCommand::loaderArguments(launch.firmwareFolder, launch.port);
    return {launch.toolName + QLatin1Char(' ') + args.value_or(QString()), !args.has_value()};
}

QString QualcommFlow::programmerLine(const ToolLaunch &launch)
{
    const auto args = QualcommCommand::programmerArguments(
        QualcommCommand::programmerFor(launch.productCode), launch.firmwareFolder, launch.port);
    return args ? QStringLiteral("QSaharaServer.exe ") + *args : QString();
}

RewriteFlow::Instructions QualcommFlow::writingInstructions(const ToolLaunch &) const
{
    // "Pode soltar os botões" comes with the loader (the screen sets it):
    // while the programmer loads, the buttons may still matter.
    return {QualcommTexts::NaoDesconecte, Qt::black};
}
