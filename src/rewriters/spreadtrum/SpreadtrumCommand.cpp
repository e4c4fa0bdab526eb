#include "rewriters/spreadtrum/SpreadtrumCommand.h"
#include <QRegularExpression>

namespace SpreadtrumCommand {

RewriterCommandLine::Line line(
    const QString &rewriterName, const QString &rewriterParam, const QString &packagePath, const QString &port)
{
    const auto quoted = RewriterCommandLine::quotedPath(packagePath);
    // The port comes from the serial-port map: only a plain name goes in.
    const bool portOk = !port.contains(QRegularExpression(QStringLiteral("[\\s\"%&|<>^]")));
    return {rewriterName + QLatin1Char(' ') + rewriterParam + QLatin1Char(' ') + quoted.value_or(QStringLiteral("\"\""))
            + QStringLiteral(" -port ") + (portOk ? port : QString()) + QStringLiteral("\r\n"),
        !quoted || !portOk};
}

} // namespace SpreadtrumCommand
