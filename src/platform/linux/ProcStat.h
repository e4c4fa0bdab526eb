#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The fields of /proc/<pid>/stat the program uses.
struct ProcStat {
    QString comm;     // the kernel's short name (at most 15 bytes)
    char state = '?'; // R, S, D, Z, T...
    qint64 parentPid = 0;
    // The text of one stat file; nullopt when it is not one.
    static std::optional<ProcStat> parse(const QByteArray &text);
};
