#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The fields of /proc/<pid>/stat the program uses.
struct ProcStat {
    QString comm; // the kernel's short name (at most 15 bytes)
    char state = '?'; // R, S, D, Z, T...
    qint64 parentPid = 0;
    quint64 flags = 0;
    // Threads of the kernel itself, which are no programs.
    bool isKernelThread() const { return (flags & 0x00200000u) != 0; } // PF_KTHREAD
    // The text of one stat file; nullopt when it is not one.
    static std::optional<ProcStat> parse(const QByteArray &text);
};
