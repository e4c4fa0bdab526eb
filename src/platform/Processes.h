#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One running process as the program sees it. The caption is the image
// name a user would recognise ("flash_tool.exe", "adb").
struct ProcessInfo {
    qint64 pid = 0;
    qint64 parentPid = 0;
    QString caption;
};

// The running processes of this machine.
class Processes {
public:
    virtual ~Processes() = default;
    // Every running process, in no particular order.
    virtual QList<ProcessInfo> list() = 0;
    // Forcibly ends every process whose caption is imageName (case-insensitive)
    // together with all their descendants; returns how many processes were
    // signalled (0 when none runs under that name).
    virtual int killTree(const QString &imageName) = 0;

    QStringList captions();
};
