#pragma once
#include "platform/Wmi.h"

// Answers the program's WQL from Linux's own sources under a root folder
// ("/" on a real machine; a fixture tree in tests): etc/os-release and
// uname, proc/cpuinfo, proc/meminfo, sys/class/dmi/id, statvfs, sys/class/net,
// proc/<pid>, sys/bus/usb/devices, sys/block with the mounts. With a
// device root (the lab, see LabRoot), USB devices and logical disks are read
// under it instead.
class LinuxWmi : public Wmi {
public:
    explicit LinuxWmi(QString root = QStringLiteral("/"), QString deviceRoot = {});
    QList<WmiRow> query(const QString &wql) override;
    // Fails when the device list (sys/bus/usb/devices) cannot be read.
    std::optional<QList<WmiRow>> tryQuery(const QString &wql) override;

private:
    QString path(const QString &relative) const;
    QString usbSysRoot() const;
    QList<WmiRow> rowsOf(const WqlQuery &q) const;
    QList<WmiRow> operatingSystem() const;
    QList<WmiRow> processors() const;
    QList<WmiRow> computerSystemProduct() const;
    QList<WmiRow> computerSystem() const;
    QList<WmiRow> processes() const;

    QString m_root; // without a trailing '/'
    QString m_deviceRoot; // empty: the devices are under m_root
};
