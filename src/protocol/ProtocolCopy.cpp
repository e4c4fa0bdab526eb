/*
 * Turns a protocol number and a moment into the text lines, the file name and the HTML page of the
 * saved copy. Callers pass the time in, so the results depend on the arguments alone.
 */
#include "protocol/ProtocolCopy.h"

namespace ProtocolCopy {
namespace {
// The system's short formats (pt-BR).
QString shortDate(const QDateTime &now)
{
    return now.toString(QStringLiteral("dd/MM/yyyy"));
}
QString shortTime(const QDateTime &now)
{
    return now.toString(QStringLiteral("hh:mm:ss"));
}
} // namespace

QStringList lines(const QString &protocolo, const QDateTime &now)
{
    return {QStringLiteral("Restovo"), QStringLiteral("Data: ") + shortDate(now),
        QStringLiteral("Hora: ") + shortTime(now), QStringLiteral("Protocolo: ") + protocolo};
}

QString proposedFileName(const QDateTime &now)
{
    // Windows file names cannot hold slashes or colons. 5 March 2024 at 14:07:09 gives
    // Restovo_Protocolo_05032024_140709, with no extension.
    return QStringLiteral("Restovo_Protocolo_") + shortDate(now).remove(QLatin1Char('/')) + QLatin1Char('_')
        + shortTime(now).remove(QLatin1Char(':'));
}

QString html(const QStringList &lines)
{
    QString body;
    // Escaping keeps angle brackets and ampersands in a line as visible text.
    for (const QString &l : lines)
        body += QStringLiteral("<p>") + l.toHtmlEscaped() + QStringLiteral("</p>\n");
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Restovo</title></head>\n<body>\n")
        + body + QStringLiteral("</body></html>\n");
}
} // namespace ProtocolCopy
