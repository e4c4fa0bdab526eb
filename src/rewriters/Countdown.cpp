/*
 * Computes the countdown's zero moment and formats a remaining time as text.
 */
#include "rewriters/Countdown.h"

namespace Countdown {

QDateTime zeroAt(const QDateTime &now, int minutes)
{
    return now.addSecs(qint64(minutes) * 60);
}

QString text(qint64 remainingMs)
{
    // 59999 ms gives "00:00:59" and -61000 ms "00:01:01"; hours do not wrap at 24.
    const qint64 s = (remainingMs < 0 ? -remainingMs : remainingMs) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace Countdown
