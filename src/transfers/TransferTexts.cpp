/*
 * Turns raw transfer counts into display texts and figures; each function depends only on its
 * arguments, and unusable input gives a plain zero where a guard is present.
 */
#include "transfers/TransferTexts.h"
#include <cmath>

namespace TransferTexts {

QString SizeText(qint64 bytes, const QLocale &locale)
{
    if (bytes <= 0)
        return QStringLiteral("0");
    static const char *const prefixes[] = {"", "K", "M", "G", "T", "P", "E", "Z", "Y"};
    // Integer steps, so exact powers of 1024 never fall one prefix short.
    int e = 0;
    qint64 unit = 1;
    // 1536 bytes stop at unit 1024 and give 1.50 with "K". Six steps reach 2^60, and a seventh
    // would overflow qint64.
    while (e < 6 && bytes / unit >= 1024) {
        unit *= 1024;
        ++e;
    }
    const double v = static_cast<double>(bytes) / static_cast<double>(unit);
    // Fixed notation: a decimal separator, no thousands grouping.
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(v, 'f', 2) + QLatin1Char(' ') + QLatin1String(prefixes[e]) + QLatin1Char('B');
}

QString DurationText(double seconds)
{
    // The upper limit keeps llround within the range of qint64; NaN and infinity are caught first.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 9.0e15)
        return QStringLiteral("0");
    const qint64 t = std::llround(seconds);
    // 3725 gives h = 1, m = 62 % 60 = 2, s = 5. Hours are not wrapped, so 90000 gives "25:00:00".
    const qint64 h = t / 3600, m = (t / 60) % 60, s = t % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

QString SpeedText(double bytesPerSecond, const QLocale &locale)
{
    if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0)
        return QStringLiteral("0");
    QLocale l = locale;
    // Grouping is switched on even if the given locale omits it, the reverse of SizeText.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(bytesPerSecond / 1048576.0 * 8.9, 'f', 2) + QStringLiteral(" MB");
}

qint64 PercentDone(qint64 total, qint64 done)
{
    if (total == 0)
        return 0;
    // The missing share is what gets rounded: 197 of 200 leaves 1.5, rounded to 2, so 98; 199 of
    // 200 leaves 0.5, rounded to 0, so 100.
    const double missing = static_cast<double>(total - done) / static_cast<double>(total) * 100.0;
    return 100 - static_cast<qint64>(std::nearbyint(missing));
}

qint64 KbCount(qint64 bytes)
{
    return bytes / 1024 + 1;
}

} // namespace TransferTexts
