/*
 * Locates the Rockchip firmware image and builds the tool's command line around it.
 */
#include "rewriters/rockchip/RockchipCommand.h"
#include "platform/CaseBlindPath.h"
#include "transfers/FirmwareSearch.h"
#include <QFileInfo>

namespace RockchipCommand {

QString image(const QString &isoDir, const QString &firmwareName)
{
    if (firmwareName.isEmpty())
        return QString();
    // ".img" is appended, not swapped in, so a name with dots stays whole: "fw.1" looks for
    // "fw.1.img".
    const QString bare =
        CaseBlindPath::resolveIgnoringCase(CaseBlindPath::join(isoDir, firmwareName + QStringLiteral(".img")));
    if (QFileInfo(bare).isFile())
        return bare;
    const QString folder =
        CaseBlindPath::resolveIgnoringCase(CaseBlindPath::join(isoDir, firmwareName) + QLatin1Char('/'));
    const QString name = FirmwareSearch::localizaArquivos(folder, QStringLiteral("*img"));
    const QString path = CaseBlindPath::join(folder, name);
    // Four characters is just ".img"; "a.img" has five and passes. Only the one name returned is
    // tested, so a short one gives the folder without a second search.
    if (name.size() <= 4 || !QFileInfo(path).isFile())
        return folder;
    return path;
}

RewriterCommandLine::Line line(const QString &rewriterName, const QString &rewriterParam, const QString &image)
{
    // A path that cannot be quoted leaves "" in its place and sets the refused flag, which the
    // caller must check.
    const auto quoted = RewriterCommandLine::quotedPath(image);
    return {rewriterName + QLatin1Char(' ') + rewriterParam + QLatin1Char(' ') + quoted.value_or(QStringLiteral("\"\""))
            + QLatin1Char(' '),
        !quoted.has_value()};
}

} // namespace RockchipCommand
