/*
 * Finds the MemTotal line anywhere in the text and turns its figure, which the kernel counts in
 * units of 1024 bytes, into bytes.
 */
#include "platform/linux/MemInfo.h"
#include <QRegularExpression>

namespace MemInfo {

std::optional<quint64> totalBytes(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^MemTotal:\s+(\d+)\s*kB\s*$)"), QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A number too long for 64 bits clears ok and counts as absent; 16384 gives 16777216.
    const quint64 kib = m.captured(1).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kib * 1024;
}

} // namespace MemInfo
