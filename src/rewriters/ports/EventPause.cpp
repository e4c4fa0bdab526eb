/*
 * Waits either in a nested event loop or, when the clock gives no real interval, by advancing the
 * clock.
 */
#include "rewriters/ports/EventPause.h"
#include "platform/Clock.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace EventPause {

void pause(Clock &clock, int programMs)
{
    const int realMs = clock.timerInterval(programMs);
    if (realMs <= 0) {
        clock.sleep(programMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Slots can run during this loop, so callers must recheck their state afterwards.
    QEventLoop loop;
    QTimer::singleShot(realMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace EventPause
