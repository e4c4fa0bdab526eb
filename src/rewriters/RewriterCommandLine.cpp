/*
 * Builds command lines as text, with each firmware path passing through quotedPath. A path it
 * refuses becomes an empty pair of quotes and sets pathRefused on the line, or gives way to the
 * default agent in downloadAgent.
 */
#include "rewriters/RewriterCommandLine.h"

namespace RewriterCommandLine {

std::optional<QString> quotedPath(const QString &path)
{
    // A command file expands '%' even inside double quotes, and a quote or line break would end
    // the argument early.
    for (QChar c : path)
        if (c == QLatin1Char('"') || c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || c.isNull())
            return std::nullopt;
    qsizetype trailing = 0;
    // A path ending in one backslash gets a second one, so the last backslash does not escape the
    // closing quote.
    while (trailing < path.size() && path[path.size() - 1 - trailing] == QLatin1Char('\\'))
        ++trailing;
    return QLatin1Char('"') + path + QString(trailing, QLatin1Char('\\')) + QLatin1Char('"');
}

namespace {
// The quoted file, or "" when there is none or it cannot be quoted.
QString fileArgument(const QString &file, bool &refused)
{
    if (file.isEmpty())
        return QStringLiteral("\"\"");
    const auto quoted = quotedPath(file);
    // An empty file name returns earlier and leaves the flag false: nothing found is not a
    // refusal.
    refused = !quoted;
    return quoted.value_or(QStringLiteral("\"\""));
}
} // namespace

Line mediaTek(const QString &rewriterName, const QString &rewriterParam, const QString &scatterFile)
{
    Line l;
    l.text =
        rewriterName + QLatin1Char(' ') + rewriterParam + QLatin1Char(' ') + fileArgument(scatterFile, l.pathRefused);
    return l;
}

Line allwinner(const QString &rewriterName, const QString &rewriterParam, const QString &imageFile)
{
    Line l;
    l.text =
        rewriterName + QStringLiteral("  ") + fileArgument(imageFile, l.pathRefused) + QLatin1Char(' ') + rewriterParam;
    return l;
}

QString downloadAgent(bool secureDaModel, const QString &secureAgentFile)
{
    if (secureDaModel && !secureAgentFile.isEmpty())
        if (const auto quoted = quotedPath(secureAgentFile))
            return *quoted;
    return DefaultDownloadAgent;
}

} // namespace RewriterCommandLine
