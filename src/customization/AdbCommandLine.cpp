/*
 * Builds the adb command lines as plain text and runs nothing itself. File paths go through
 * quoted(), and a path it refuses makes push and install return nullopt too, so the caller has to
 * check before using the result.
 */
#include "customization/AdbCommandLine.h"

namespace AdbCommandLine {

namespace {
const QString kAdb = QStringLiteral("adb.exe");
}

std::optional<QString> quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return std::nullopt;
        if (c == QLatin1Char('\\')) {
            // Held back until the next character shows whether they precede a quote: in C:\a they
            // stay single, while a\"b becomes "a\\\"b".
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // 2n+1 backslashes before a quote: n backslashes and the quote itself
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            out += c;
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
            out += c;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so it stays a quote.
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

std::optional<QString> push(const QString &path, const QString &destino)
{
    const auto q = quoted(path);
    if (!q)
        return std::nullopt;
    // The destination is appended without quotes, so it has to be a single word free of blanks.
    return kAdb + QStringLiteral("  push ") + *q + QLatin1Char(' ') + destino;
}

std::optional<QString> install(const QString &path)
{
    const auto q = quoted(path);
    if (!q)
        return std::nullopt;
    return kAdb + QStringLiteral("  install -f ") + *q;
}

QString reboot()
{
    return kAdb + QStringLiteral(" reboot");
}

} // namespace AdbCommandLine
