#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures how long the window thread's event loop went without a turn while
// some work ran: a short timer ticks on the window thread, and the longest
// time between two ticks (or from the last tick to stop()) is kept. Real
// time, by design: this is what a person sees as a frozen window.
class ResponsivenessProbe : public QObject {
    Q_OBJECT
public:
    ResponsivenessProbe();
    void stop();
    qint64 longestGapMs() const { return m_longest; }
    int ticks() const { return m_ticks; }
    // The limit the tests hold a screen to; RESTOVO_PROBE_MAX_GAP_MS widens
    // it for slow builds (sanitizers).
    static qint64 limitMs();

private:
    void tick();
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
