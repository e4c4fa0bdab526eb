#pragma once
#include <QString>

namespace FixedText {
// Fixed-width fields keep their first characters.
inline QString cut(const QString &text, int width)
{
    return text.left(width);
}

// Text values the telemetry service receives are wrapped in single quotes
// with inner single quotes doubled.
inline QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
} // namespace FixedText
