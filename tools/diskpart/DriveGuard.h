#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The drive a script may touch: one the program's search offered (listed in
// DiskPartOffer.txt of the working folder), still on the same removable USB
// disk, and holding no mounted system path, no swap nor the working folder,
// whether directly or through a device-mapper, LUKS, LVM or md device stacked
// on it. In the lab, only a drive whose disk is an image file inside the lab
// folder is ever touched.
struct GuardedDrive {
    QString name; // as the search offered it
    QString block; // "sdb"
    QString identity; // "sdb:<sectors>:<serial>"
    bool lab = false; // a lab drive (its disk is an image file)
};

class DriveGuard {
public:
    // `deviceRoot`: the lab folder, or empty for the machine itself.
    DriveGuard(const QString &deviceRoot, const QString &workDir);
    // The drive behind a volume name, or nullopt with the reason it is refused.
    std::optional<GuardedDrive> resolve(const QString &volume, QString *reason) const;

    // Mount points that must never be on an erased disk.
    static bool isSystemPath(const QString &mountPoint, const QString &workDir);
    // A sysfs device path on the USB bus: one of its elements is a USB bus
    // ("usb1", "usb2"...), not merely a name that begins with "usb".
    static bool isUsbSysfsPath(const QString &canonicalPath);

    // Every block device name that lives on `block` (under `root`): the disk,
    // its partitions, and what is stacked on them (holders, recursively),
    // with the /dev/mapper names of device-mapper devices.
    static QSet<QString> stackedOn(const QString &root, const QString &block);

private:
    // Why a lab drive's files may not be used; empty when they may.
    QString labRefusal(const QString &block) const;
    // Why the disk is in use by the system; empty when it is not.
    QString systemRefusal(const QString &disk, const QString &block) const;
    QString m_root;
    QString m_workDir;
};
