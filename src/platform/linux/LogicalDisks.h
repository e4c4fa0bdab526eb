#pragma once
#include "platform/Wmi.h"
#include "platform/linux/MountTable.h"

// Logical disks as Windows would list them: the system volume (the file
// system mounted at "/") as "C:", DriveType 3; and every volume of a
// removable disk (the kernel's removable flag) as DriveType 2, named by its
// mount point, or by its device node while unmounted. A disk that holds the
// system volume is never listed as removable. Size and FreeSpace are
// decimal texts of bytes, as WMI gives 64-bit numbers. Removable rows also
// carry DiskDevice ("/dev/sdb"), VolumeDevice ("/dev/sdb1") and
// DiskIdentity ("sdb:<sectors>:<serial>"), which the drive preparation
// checks before it erases anything, and VolumeName (the label) and
// DiskModel (maker and model), by which the drive confirmation names it.
class LogicalDisks {
public:
    // Reads <root>/sys/block, <root>/proc/self/mounts and <root>/run/udev/data;
    // the system volume's figures come from the file system holding <root>.
    static QList<WmiRow> read(const QString &root);

    // Windows' names for the file systems it reads; others upper-cased.
    static QString windowsFileSystem(const QString &linuxType);
    // The file-system type recorded by udev ("E:ID_FS_TYPE=vfat"); empty when none.
    static QString udevFileSystem(const QString &udevDataText);
    // One "E:KEY=value" of udev's data; empty when missing.
    static QString udevValue(const QString &udevDataText, const QString &key);
};
