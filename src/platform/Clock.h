#pragma once
#include <atomic>
#include <QDateTime>
#include <QElapsedTimer>

// Program time. Every wait, limit, countdown and timer interval of the
// program goes through the clock, so tests can run a 720 s limit in well
// under a second with a scaled clock, or step time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of program time since the clock started (GetTickCount).
    virtual qint64 tickCount() const = 0;
    // Wall-clock date and time (protocol numbers, log lines, telemetry): the
    // real time of day at any speed-up.
    virtual QDateTime now() const = 0;
    // Program time as a date-time, for countdowns that compare two moments;
    // moves at the clock's speed and is never a time of day.
    QDateTime programTime() const { return QDateTime::fromMSecsSinceEpoch(tickCount(), Qt::UTC); }
    // Real milliseconds to give a QTimer for an interval of program time.
    virtual int timerInterval(int programMs) const = 0;
    // Blocks for an interval of program time (no event pumping here).
    virtual void sleep(int programMs) = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    qint64 tickCount() const override;
    QDateTime now() const override;
    int timerInterval(int programMs) const override;
    void sleep(int programMs) override;

private:
    QElapsedTimer m_started;
};

// Program time runs `speedUp` times faster than real time; the time of day
// stays the real one.
class ScaledClock : public Clock {
public:
    explicit ScaledClock(double speedUp);
    qint64 tickCount() const override;
    QDateTime now() const override;
    int timerInterval(int programMs) const override;
    void sleep(int programMs) override;
    double speedUp() const { return m_speedUp; }

private:
    double m_speedUp;
    QElapsedTimer m_started;
};

// Time moves only when told to; sleeps advance it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3, 7)));
    qint64 tickCount() const override { return m_ticks.load(); }
    QDateTime now() const override { return m_wall.addMSecs(m_ticks.load()); }
    int timerInterval(int) const override { return 0; }
    void sleep(int programMs) override { advance(programMs); }
    // Workers read the ticks while a test moves them on.
    void advance(qint64 ms) { m_ticks += ms; }
    void setNow(const QDateTime &wall) { m_wall = wall.addMSecs(-m_ticks.load()); }

private:
    QDateTime m_wall;
    std::atomic<qint64> m_ticks{0};
};
