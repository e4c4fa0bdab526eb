#pragma once
#include <QString>
#include <QtGlobal>

// Sanitizer builds run several times slower. Their runs set
// RESTOVO_TEST_CLOCK_DIVISOR so that the suites that race a scaled program
// clock (and the lab's tools on the same scale) speed it up less: a real
// millisecond of scheduling delay then stays a small slice of program time.
inline double testClockScale(double scale)
{
    bool ok = false;
    const double divisor = qEnvironmentVariable("RESTOVO_TEST_CLOCK_DIVISOR").toDouble(&ok);
    return ok && divisor > 1 ? qMax(1.0, scale / divisor) : scale;
}
