/*
 * Scans the text line by line, skips blanks and remarks, and gives up at a second command.
 */
#include "platform/BatchFileText.h"
#include <QRegularExpression>

namespace BatchFileText {

std::optional<QString> commandLine(const QString &content)
{
    static const QRegularExpression remark(
        QStringLiteral(R"(^@?(rem(\s.*)?|::.*|echo\s+off)$)"), QRegularExpression::CaseInsensitiveOption);
    std::optional<QString> found;
    for (const QString &raw : content.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || remark.match(line).hasMatch())
            continue;
        if (found)
            return std::nullopt;
        // A leading "@" only silences the echo, so "@setup.exe /s" is returned as "setup.exe /s".
        found = line.startsWith(QLatin1Char('@')) ? line.mid(1).trimmed() : line;
    }
    return found;
}

} // namespace BatchFileText
