/*
 * Builds the argument strings for the two Qualcomm tools from a product code, a firmware folder
 * and a port. The code selects a Programmer, which decides the file name and whether a search path
 * is added; folder and file are resolved without regard to case, then quoted. Both builders return
 * nullopt rather than a partial line, so callers must test the result before they write a command
 * file.
 */
#include "rewriters/qualcomm/QualcommCommand.h"
#include "platform/CaseBlindPath.h"
#include "platform/SerialPortName.h"
#include "rewriters/RewriterCommandLine.h"
#include <QDir>
#include <QRegularExpression>

namespace QualcommCommand {

namespace {
// The port comes from the serial-port map: only a plain name goes in a command file.
bool plainPort(const QString &port)
{
    // The port goes into the line without quotes: "COM12" passes, while "COM 12" would split into
    // two arguments and is refused, as is an empty name.
    return !port.isEmpty() && !port.contains(QRegularExpression(QStringLiteral("[\\s\"%&|<>^]")));
}
} // namespace

const NamedModelSet &msm8937Models()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const NamedModelSet s(QStringLiteral("models/qualcommMsm8937"), {QStringLiteral("P6504")});
    return s;
}

const NamedModelSet &elfProgrammerModels()
{
    static const NamedModelSet s(QStringLiteral("models/qualcommElfProgrammer"), {QStringLiteral("P6505")});
    return s;
}

// A code in neither set falls back to Msm8953; one listed in both gives Elf.
Programmer programmerFor(const QString &codigo)
{
    // The ELF rule comes last and wins.
    if (elfProgrammerModels().contains(codigo))
        return Programmer::Elf;
    return msm8937Models().contains(codigo) ? Programmer::Msm8937 : Programmer::Msm8953;
}

std::optional<QString> programmerArguments(Programmer p, const QString &firmwareFolder, const QString &port)
{
    QString file;
    bool searchPath = true;
    switch (p) {
    case Programmer::Msm8937:
        file = QStringLiteral("prog_emmc_firehose_8937_ddr.mbn");
        searchPath = false;
        break;
    case Programmer::Msm8953: file = QStringLiteral("prog_emmc_firehose_8953_ddr.mbn"); break;
    // Written with a separator of its own; the join keeps one.
    case Programmer::Elf: file = QStringLiteral("/prog_firehose_ddr.elf"); break;
    }
    const QString resolved = CaseBlindPath::withTrailingSeparator(CaseBlindPath::resolveIgnoringCase(firmwareFolder));
    // The "13:" prefix is added before quoting, so it ends up inside the quotes together with the
    // path.
    const auto programmer = RewriterCommandLine::quotedPath(
        QStringLiteral("13:") + CaseBlindPath::resolveIgnoringCase(CaseBlindPath::join(resolved, file)));
    const auto folder = RewriterCommandLine::quotedPath(resolved);
    if (!programmer || !folder || !plainPort(port))
        return std::nullopt;
    QString args = QStringLiteral(" -p ") + SerialPortName::forTool(port) + QStringLiteral(" -s ") + *programmer;
    // The folder is checked above even when it is not added here.
    if (searchPath)
        args += QStringLiteral(" -b ") + *folder;
    return args;
}

std::optional<QString> loaderArguments(const QString &firmwareFolder, const QString &port)
{
    // Unlike the programmer's line, this one carries the search path for every model.
    const auto folder = RewriterCommandLine::quotedPath(
        CaseBlindPath::withTrailingSeparator(CaseBlindPath::resolveIgnoringCase(firmwareFolder)));
    if (!folder || !plainPort(port))
        return std::nullopt;
    return QStringLiteral("--port=") + SerialPortName::forTool(port)
        + QStringLiteral(" --sendxml=rawprogram_unsparse.xml,patch0.xml --search_path=") + *folder
        + QStringLiteral(" --noprompt --showpercentagecomplete --memoryname=eMMC --reset");
}

} // namespace QualcommCommand
