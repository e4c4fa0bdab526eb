/*
 * A 5 ms timer and an elapsed-time clock feed one longest value: each tick folds in the time since
 * the one before, and stopping folds in the tail.
 */
#include "support/ResponsivenessProbe.h"
#include <algorithm>

ResponsivenessProbe::ResponsivenessProbe()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ResponsivenessProbe::tick);
    m_sinceLast.start();
    m_timer.start();
}

void ResponsivenessProbe::tick()
{
    m_longest = std::max(m_longest, m_sinceLast.restart());
    ++m_ticks;
}

void ResponsivenessProbe::stop()
{
    // Without this a second stop would count the idle time since the first as a gap.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_longest = std::max(m_longest, m_sinceLast.elapsed());
}

qint64 ResponsivenessProbe::limitMs()
{
    bool ok = false;
    const qint64 v = qEnvironmentVariableIntValue("RESTOVO_PROBE_MAX_GAP_MS", &ok);
    return ok && v > 0 ? v : 100;
}
