#include "rewriters/rockchip/RockchipFlow.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/rockchip/RockchipCommand.h"
#include "state/TrvUtils.h"
#include <QDir>

RewriteFlow::Instructions RockchipFlow::firstInstructions(const TrvUtils &) const
{
    return {RockchipTexts::Passos, Qt::black};
}

RewriterCommandLine::Line RockchipFlow::commandLine(const TrvUtils &u) const
{
    // The firmware folder's name: ItemIsoDirPath is ISODir + that name + "/"
    // (empty when the link's name was refused).
    const QString name = u.ItemIsoDirPath.isEmpty() ? QString() : QDir(u.ItemIsoDirPath).dirName();
    return RockchipCommand::line(u.RewriterName, u.RewriterParam, RockchipCommand::image(u.ISODir, name));
}

void RockchipFlow::announceWait(TFormRegravaStep2 &screen)
{
    screen.LogLine(QStringLiteral("Aguardando detecção do dispositivo"));
}

RewriteFlow::Instructions RockchipFlow::writingInstructions(const TrvUtils &) const
{
    return {RockchipTexts::PodeSoltar, Qt::black};
}
