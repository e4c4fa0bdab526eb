#pragma once
#include <QDateTime>
#include <QString>

// The countdown label of the writing phase, refreshed every 1000 ms: the
// time left to the moment it reaches zero as hours:minutes:seconds; past
// zero the absolute value is shown, so the label counts up again.
namespace Countdown {

// The moment the countdown reaches zero (VarTempo): now + the flow's minutes.
QDateTime zeroAt(const QDateTime &now, int minutes);

// "hh:mm:ss" of |remainingMs|, in whole seconds (parts of a second dropped).
QString text(qint64 remainingMs);
inline QString text(const QDateTime &zero, const QDateTime &now)
{
    return text(now.msecsTo(zero));
}

} // namespace Countdown
