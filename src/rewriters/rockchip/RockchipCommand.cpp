#include "rewriters/rockchip/RockchipCommand.h"
#include "transfers/FirmwareSearch.h"
#include <QFileInfo>

namespace RockchipCommand {

QString image(const QString &isoDir, const QString &firmwareName)
{
    const QString bare = isoDir + firmwareName + QStringLiteral(".img");
    if (QFileInfo(bare).isFile())
        return bare;
    const QString folder = isoDir + firmwareName + QLatin1Char('/');
    const QString name = FirmwareSearch::localizaArquivos(folder, QStringLiteral("*img"));
    if (name.size() <= 4 || !QFileInfo(folder + name).isFile())
        return folder;
    return folder + name;
}

RewriterCommandLine::Line line(const QString &rewriterName, const QString &rewriterParam, const QString &image)
{
    const auto quoted = RewriterCommandLine::quotedPath(image);
    return {rewriterName + QLatin1Char(' ') + rewriterParam + QLatin1Char(' ') + quoted.value_or(QStringLiteral("\"\""))
            + QLatin1Char(' '),
        !quoted.has_value()};
}

} // namespace RockchipCommand
