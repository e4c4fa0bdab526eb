#pragma once
#include "platform/Wmi.h"

// Answers WQL from Linux's own sources (/etc/os-release, uname, /proc, /sys).
class LinuxWmi : public Wmi {
public:
    QList<WmiRow> query(const QString &wql) override;

private:
    QList<WmiRow> operatingSystem() const;
    QList<WmiRow> processors() const;
};
