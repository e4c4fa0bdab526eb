/*
 * Builds Win32_LogicalDisk-style rows: first the system drive as "C:", then the volumes of
 * removable disks found in sys/block. The mount table links a volume to its mount point and file
 * system; for unmounted volumes the udev data supplies the file system. Disks without a medium and
 * the one holding the system are left out. Besides the WMI properties, the removable rows carry
 * the device paths and an identity, so that a caller can tell later whether it still faces the
 * same disk.
 */
#include "platform/linux/LogicalDisks.h"
#include "platform/linux/SysfsText.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/statvfs.h>

namespace {
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
// The kernel counts the sysfs "size" in 512-byte units, whatever the block size of the drive.
constexpr quint64 kSectorBytes = 512;

struct Space {
    quint64 size = 0;
    quint64 free = 0;
};

// Both figures are in bytes: 1000 blocks of 4096 give 4096000. Free space is what ordinary users
// may fill (f_bavail), which leaves out blocks reserved for root. nullopt means the path could not
// be asked.
std::optional<Space> spaceOf(const QString &path)
{
    struct statvfs s { };
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return std::nullopt;
    return Space{quint64(s.f_blocks) * s.f_frsize, quint64(s.f_bavail) * s.f_frsize};
}

// Bytes of the files under a folder (a lab drive's content).
quint64 bytesUnder(const QString &folder)
{
    quint64 total = 0;
    // Links are not followed or counted, so files outside the folder do not add to the sum. File
    // lengths are added, not the blocks they occupy.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += quint64(it.fileInfo().size());
    }
    return total;
}

// Gives the last part of a device path: "/dev/sdb1" becomes "sdb1". Sources such as "tmpfs" or a
// network share give an empty string, which matches no volume.
QString devName(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    return QFileInfo(device).fileName();
}
} // namespace

// Case does not matter in the input. A type without a Windows counterpart is passed on in
// capitals, so "ext4" becomes "EXT4", and an empty type stays empty.
QString LogicalDisks::windowsFileSystem(const QString &linuxType)
{
    const QString t = linuxType.toLower();
    if (t.isEmpty())
        return {};
    if (t == QLatin1String("vfat") || t == QLatin1String("fat32"))
        return QStringLiteral("FAT32");
    if (t == QLatin1String("msdos") || t == QLatin1String("fat") || t == QLatin1String("fat16"))
        return QStringLiteral("FAT");
    if (t == QLatin1String("exfat"))
        return QStringLiteral("exFAT");
    // NTFS drives mounted through FUSE show up as "fuseblk", which does not itself name the file
    // system.
    if (t == QLatin1String("ntfs") || t == QLatin1String("ntfs3") || t == QLatin1String("fuseblk"))
        return QStringLiteral("NTFS");
    if (t == QLatin1String("udf"))
        return QStringLiteral("UDF");
    if (t == QLatin1String("iso9660"))
        return QStringLiteral("CDFS");
    return linuxType.toUpper();
}

QString LogicalDisks::udevFileSystem(const QString &udevDataText)
{
    for (const QString &line : udevDataText.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("E:ID_FS_TYPE=")))
            return line.mid(13).trimmed();
    return {};
}

QString LogicalDisks::udevValue(const QString &udevDataText, const QString &key)
{
    // The '=' is part of the prefix, so ID_FS_LABEL does not match a line for ID_FS_LABEL_ENC. The
    // first matching line wins.
    const QString prefix = QStringLiteral("E:") + key + QLatin1Char('=');
    for (const QString &line : udevDataText.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

QList<WmiRow> LogicalDisks::read(const QString &root)
{
    QList<WmiRow> rows;
    QString mountsText = SysfsText::read(root + QStringLiteral("/proc/self/mounts"));
    if (mountsText.isEmpty())
        mountsText = SysfsText::read(root + QStringLiteral("/proc/mounts"));
    const QList<MountEntry> mounts = MountTable::parse(mountsText);

    // These stay empty when no mount over "/" is listed; the system row is still made, with an
    // empty file system.
    QString systemDevice;
    QString systemType;
    for (const MountEntry &m : mounts)
        if (m.mountPoint == QLatin1String("/")) { // the last mount over "/" is the visible one
            systemDevice = devName(m.device);
            systemType = m.fsType;
        }
    WmiRow system{{QStringLiteral("Caption"), QStringLiteral("C:")}, {QStringLiteral("Name"), QStringLiteral("C:")},
        {QStringLiteral("DeviceID"), QStringLiteral("C:")}, {QStringLiteral("DriveType"), kDriveFixed},
        {QStringLiteral("FileSystem"), windowsFileSystem(systemType)}};
    // If the space cannot be read, Size and FreeSpace stay unset.
    if (const auto s = spaceOf(root)) {
        system.set(QStringLiteral("Size"), QString::number(s->size));
        system.set(QStringLiteral("FreeSpace"), QString::number(s->free));
    }
    rows << system;

    const QString block = root + QStringLiteral("/sys/block/");
    for (const QString &disk : QDir(block).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString diskDir = block + disk + QLatin1Char('/');
        // Disks that do not call themselves removable are skipped, even when they are connected by
        // USB.
        if (SysfsText::read(diskDir + QStringLiteral("removable")) != QLatin1String("1"))
            continue;
        if (SysfsText::read(diskDir + QStringLiteral("size")).toULongLong() == 0) // no medium
            continue;
        QStringList volumes;
        // The disk's folder holds other entries too; a partition is one that starts with the
        // disk's name and has a "partition" file. For sdb this finds sdb1 and sdb2.
        for (const QString &sub : QDir(diskDir).entryList({disk + QLatin1Char('*')}, QDir::Dirs, QDir::Name))
            if (QFile::exists(diskDir + sub + QStringLiteral("/partition")))
                volumes << sub;
        // Without partitions the file system may sit directly on the disk, so the disk itself is
        // taken as its one volume.
        const bool whole = volumes.isEmpty();
        if (whole)
            volumes << disk;
        // A system running from a removable disk is already listed as "C:". Leaving out the whole
        // disk also keeps its other partitions away from a caller that erases drives.
        if (disk == systemDevice || volumes.contains(systemDevice))
            continue;
        // Which disk a volume is on, and whether it is still the same disk
        // (size and serial), for the preparation that erases it.
        const QString diskSectors = SysfsText::read(diskDir + QStringLiteral("size"));
        // udev names its block device records "b" plus the device number: a "dev" text of "8:16"
        // leads to run/udev/data/b8:16.
        QString serial = udevValue(SysfsText::read(root + QStringLiteral("/run/udev/data/b")
                                       + SysfsText::read(diskDir + QStringLiteral("dev"))),
            QStringLiteral("ID_SERIAL"));
        if (serial.isEmpty())
            serial = SysfsText::read(diskDir + QStringLiteral("lab-id"));
        // For example "sdb:15633408:ABC123". The serial part may be empty, and the identity then
        // rests on the name and size alone.
        const QString identity = disk + QLatin1Char(':') + diskSectors + QLatin1Char(':') + serial;
        // Maker and model as the disk names itself (sysfs), else as udev read them.
        QString model = (SysfsText::read(diskDir + QStringLiteral("device/vendor")) + QLatin1Char(' ')
            + SysfsText::read(diskDir + QStringLiteral("device/model")))
                            .simplified();
        if (model.isEmpty()) {
            const QString udevDisk = SysfsText::read(
                root + QStringLiteral("/run/udev/data/b") + SysfsText::read(diskDir + QStringLiteral("dev")));
            model = udevValue(udevDisk, QStringLiteral("ID_VENDOR")) + QLatin1Char(' ')
                + udevValue(udevDisk, QStringLiteral("ID_MODEL"));
            // udev writes spaces as underscores, so "Data_Disk" becomes "Data Disk". simplified()
            // also removes the lone separator left when both values are empty.
            model = model.replace(QLatin1Char('_'), QLatin1Char(' ')).simplified();
        }
        // A lab drive's content is a folder of this machine: its size is the
        // simulated one, and what its files take is used.
        const bool labDrive = QFile::exists(diskDir + QStringLiteral("lab-fs"));
        for (const QString &volume : volumes) {
            // A whole-disk volume has no subfolder of its own; its "dev" and "size" are in the
            // disk's folder.
            const QString volDir = whole ? diskDir : diskDir + volume + QLatin1Char('/');
            WmiRow row{{QStringLiteral("DriveType"), kDriveRemovable}};
            const MountEntry *mount = nullptr;
            for (const MountEntry &m : mounts)
                if (devName(m.device) == volume) {
                    // The pointer refers into mounts, which is not changed while the rows are
                    // built. The first mount of a volume is used if it is mounted in several
                    // places.
                    mount = &m;
                    break;
                }
            QString name;
            QString fs;
            const QString udevVolume = SysfsText::read(
                root + QStringLiteral("/run/udev/data/b") + SysfsText::read(volDir + QStringLiteral("dev")));
            if (mount) {
                name = mount->mountPoint;
                fs = mount->fsType;
                if (labDrive) {
                    const quint64 size = SysfsText::read(volDir + QStringLiteral("size")).toULongLong() * kSectorBytes;
                    const quint64 used = bytesUnder(mount->mountPoint);
                    row.set(QStringLiteral("Size"), QString::number(size));
                    // The numbers are unsigned, so content larger than the simulated size must be
                    // caught here or the difference would wrap to a huge value.
                    row.set(QStringLiteral("FreeSpace"), QString::number(used < size ? size - used : 0));
                } else if (const auto s = spaceOf(mount->mountPoint)) {
                    row.set(QStringLiteral("Size"), QString::number(s->size));
                    row.set(QStringLiteral("FreeSpace"), QString::number(s->free));
                }
            } else {
                // An unmounted volume is known by its device path. Its size comes from the sector
                // count (15633408 sectors give 8004304896 bytes), and FreeSpace stays unset
                // because the file system is not open to ask.
                name = QStringLiteral("/dev/") + volume;
                fs = udevFileSystem(udevVolume);
                row.set(QStringLiteral("Size"),
                    QString::number(SysfsText::read(volDir + QStringLiteral("size")).toULongLong() * kSectorBytes));
            }
            // These three hold the mount point or the device path depending on the mount state, so
            // code that needs the device itself must use VolumeDevice or DiskDevice.
            row.set(QStringLiteral("Name"), name);
            row.set(QStringLiteral("Caption"), name);
            row.set(QStringLiteral("DeviceID"), name);
            row.set(QStringLiteral("DiskDevice"), QStringLiteral("/dev/") + disk);
            row.set(QStringLiteral("VolumeDevice"), QStringLiteral("/dev/") + volume);
            row.set(QStringLiteral("DiskIdentity"), identity);
            // what a person knows the drive by: its label and its maker's name
            row.set(QStringLiteral("VolumeName"), udevValue(udevVolume, QStringLiteral("ID_FS_LABEL")));
            row.set(QStringLiteral("DiskModel"), model);
            // an unknown file system reads as null, as Windows shows a raw volume
            row.set(QStringLiteral("FileSystem"), fs.isEmpty() ? QVariant() : QVariant(windowsFileSystem(fs)));
            rows << row;
        }
    }
    return rows;
}
