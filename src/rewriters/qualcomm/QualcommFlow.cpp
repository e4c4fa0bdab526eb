#include "rewriters/qualcomm/QualcommFlow.h"
#include "rewriters/qualcomm/QualcommCommand.h"
#include "state/TrvUtils.h"

RewriteFlow::Instructions QualcommFlow::firstInstructions(const TrvUtils &) const
{
    return {QualcommTexts::NaoDesconecte, Qt::black};
}

RewriterCommandLine::Line QualcommFlow::commandLine(const TrvUtils &u) const
{
    const auto args = QualcommCommand::loaderArguments(u.ItemIsoDirPath, u.ItemPort);
    return {u.RewriterName + QLatin1Char(' ') + args.value_or(QString()), !args.has_value()};
}

QString QualcommFlow::programmerLine(const TrvUtils &u)
{
    const auto args = QualcommCommand::programmerArguments(
        QualcommCommand::programmerFor(u.ItemCodigo), u.ItemIsoDirPath, u.ItemPort);
    return args ? QStringLiteral("QSaharaServer.exe ") + *args : QString();
}

RewriteFlow::Instructions QualcommFlow::writingInstructions(const TrvUtils &) const
{
    // "Pode soltar os botões" comes with the loader (the screen sets it):
    // while the programmer loads, the buttons may still matter.
    return {QualcommTexts::NaoDesconecte, Qt::black};
}
