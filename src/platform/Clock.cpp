/*
 * Turns real elapsed time into program time for tick counts, timer intervals and sleeps; at a
 * speed-up of 60, one real second counts as 60000 ticks.
 */
#include "platform/Clock.h"
#include <QThread>
#include <algorithm>
#include <cmath>

RealClock::RealClock()
{
    m_started.start();
}
qint64 RealClock::tickCount() const
{
    return m_started.elapsed();
}
QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}
int RealClock::timerInterval(int programMs) const
{
    return programMs;
}
void RealClock::sleep(int programMs)
{
    QThread::msleep(static_cast<unsigned long>(std::max(0, programMs)));
}

// A factor below 1 is raised to 1, so the division in timerInterval cannot meet zero.
ScaledClock::ScaledClock(double speedUp) : m_speedUp(std::max(1.0, speedUp))
{
    m_started.start();
}

qint64 ScaledClock::tickCount() const
{
    return static_cast<qint64>(m_started.elapsed() * m_speedUp);
}
QDateTime ScaledClock::now() const
{
    return QDateTime::currentDateTime();
}

int ScaledClock::timerInterval(int programMs) const
{
    if (programMs <= 0)
        return 0;
    // At 60 times, 1000 ms becomes 17, while 10 ms rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(programMs / m_speedUp)));
}

void ScaledClock::sleep(int programMs)
{
    QThread::msleep(static_cast<unsigned long>(timerInterval(programMs)));
}

ManualClock::ManualClock(QDateTime start) : m_wall(std::move(start)) { }
