/*
 * Cuts one stat line into the name between the parentheses and the numbered fields after it,
 * refusing text without a one-character state and a numeric parent.
 */
#include "platform/linux/ProcStat.h"
#include <QList>

std::optional<ProcStat> ProcStat::parse(const QByteArray &text)
{
    // "pid (comm) state ppid ...": comm may itself hold blanks and ')'.
    const qsizetype open = text.indexOf('(');
    // The last ')' ends the name: "7 (a) b) S 1" gives comm "a) b", state S and parent 1.
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> rest = text.mid(close + 1).simplified().split(' ');
    if (rest.size() < 2 || rest[0].size() != 1)
        return std::nullopt;
    bool ok = false;
    ProcStat s;
    s.parentPid = rest[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Counting from the state as 0, the flags are field 6; a shorter line leaves them 0.
    if (rest.size() > 6)
        s.flags = rest[6].toULongLong();
    s.comm = QString::fromUtf8(text.mid(open + 1, close - open - 1));
    s.state = rest[0][0];
    return s;
}
