/*
 * Decides whether the disk behind a volume name may be written to. The checks run in order and the
 * first failure ends them with a reason: the name must lead to an entry of the offer list, the
 * disk must still be listed with the identity it had then, it must sit on USB or be a lab image,
 * and nothing of the system may use it. Identity comes before the use checks, so those look at the
 * disk that was offered. Disk, mount and swap data are read below the device root, which is empty
 * for the real machine.
 */
#include "DriveGuard.h"
#include "platform/linux/LogicalDisks.h"
#include "platform/linux/MountTable.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {
QString readText(const QString &path)
{
    // A file that cannot be opened reads as empty text, so a missing offer list offers nothing.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString withoutTrailingSeparators(QString s)
{
    // The size test keeps "/" whole; "/media/x//" becomes "/media/x".
    while (s.size() > 1 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))))
        s.chop(1);
    return s;
}

QString canonicalOrEmpty(const QString &path)
{
    // Qt returns an empty string when the path does not exist or is a dangling link, and callers
    // treat empty as a failed lookup.
    return QFileInfo(path).canonicalFilePath();
}

bool within(const QString &path, const QString &folder)
{
    // The added slash keeps "/lab2/a" from counting as inside "/lab". An empty folder holds
    // nothing; without that test each absolute path would match.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

DriveGuard::DriveGuard(const QString &deviceRoot, const QString &workDir) : m_root(deviceRoot), m_workDir(workDir) { }

bool DriveGuard::isSystemPath(const QString &mountPoint, const QString &workDir)
{
    static const QStringList system = {QStringLiteral("/"), QStringLiteral("/boot"), QStringLiteral("/boot/efi"),
        QStringLiteral("/usr"), QStringLiteral("/home"), QStringLiteral("/var"), QStringLiteral("/etc"),
        QStringLiteral("/opt")};
    const QString m = QDir::cleanPath(mountPoint);
    if (system.contains(m))
        return true;
    const QString work = QDir::cleanPath(QFileInfo(workDir).absoluteFilePath());
    // True when the working folder is the mount point or lies below it: with work "/mnt/data/job",
    // the mount "/mnt/data" counts as a system path but "/mnt/da" does not.
    return work == m || work.startsWith(m + QLatin1Char('/'));
}

std::optional<GuardedDrive> DriveGuard::resolve(const QString &volume, QString *reason) const
{
    const QString wanted = withoutTrailingSeparators(volume.trimmed());
    // 1. the search offered it
    QString offeredIdentity;
    QString offeredDisk;
    bool offered = false;
    // An offer line holds name, identity and disk, separated by tabs. Shorter lines are skipped,
    // and the last match wins if a name occurs twice.
    for (const QString &line : readText(QDir(m_workDir).filePath(QStringLiteral("DiskPartOffer.txt"))).split('\n')) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() >= 3 && withoutTrailingSeparators(f[0]) == wanted) {
            offered = true;
            offeredIdentity = f[1];
            offeredDisk = f[2];
        }
    }
    if (!offered) {
        // a drive mounted again after its preparation: its new name, on an offered disk
        QString disk;
        for (const WmiRow &r : LogicalDisks::read(m_root))
            if (withoutTrailingSeparators(r.value(QStringLiteral("Name")).toString()) == wanted)
                disk = r.value(QStringLiteral("DiskDevice")).toString();
        for (const QString &line :
            readText(QDir(m_workDir).filePath(QStringLiteral("DiskPartOffer.txt"))).split('\n')) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // The identity is taken from the offer, not from the current listing, so the
            // comparison further down still measures against the state at search time. The test
            // for an empty disk keeps an unknown name from matching an entry whose disk field is
            // empty.
            if (f.size() >= 3 && !disk.isEmpty() && f[2] == disk) {
                offered = true;
                offeredIdentity = f[1];
                offeredDisk = f[2];
            }
        }
    }
    if (!offered || offeredDisk.isEmpty() || offeredIdentity.isEmpty()) {
        *reason = QStringLiteral("volume \"%1\" não foi oferecido pela busca de pendrives").arg(volume);
        return std::nullopt;
    }
    // 2. the disk is still a removable one, the same one, and not the system's
    const QString block = QFileInfo(offeredDisk).fileName();
    // Stays empty when the disk is no longer listed, which is refused below.
    QString identity;
    for (const WmiRow &r : LogicalDisks::read(m_root))
        if (r.value(QStringLiteral("DiskDevice")).toString() == offeredDisk)
            identity = r.value(QStringLiteral("DiskIdentity")).toString();
    if (identity.isEmpty()) {
        *reason = QStringLiteral("disco %1 não é um disco removível disponível").arg(offeredDisk);
        return std::nullopt;
    }
    // The same device node can later belong to another stick, so the node name alone is not
    // enough.
    if (identity != offeredIdentity) {
        *reason =
            QStringLiteral("disco %1 mudou desde a busca (%2, antes %3)").arg(offeredDisk, identity, offeredIdentity);
        return std::nullopt;
    }
    const bool lab = !m_root.isEmpty();
    // A set device root means the lab: the image file is checked instead of the USB bus, since a
    // lab disk has no place in the real /sys.
    if (lab) {
        // the lab's drives are files of the lab folder; none reaches a real disk
        const QString why = labRefusal(block);
        if (!why.isEmpty()) {
            *reason = QStringLiteral("disco %1: %2").arg(offeredDisk, why);
            return std::nullopt;
        }
    } else if (!isUsbSysfsPath(canonicalOrEmpty(QStringLiteral("/sys/block/") + block))) {
        *reason = QStringLiteral("disco %1 não está no USB").arg(offeredDisk);
        return std::nullopt;
    }
    // 3. nothing of the system, nor the working folder, lives on it
    const QString why = systemRefusal(offeredDisk, block);
    if (!why.isEmpty()) {
        *reason = why;
        return std::nullopt;
    }
    return GuardedDrive{volume, block, identity, lab};
}

bool DriveGuard::isUsbSysfsPath(const QString &canonicalPath)
{
    // Anchored at both ends: "usb1" matches, while "usbmisc" or "usb-storage" does not.
    static const QRegularExpression bus(QStringLiteral("^usb\\d+$"));
    const QStringList parts = canonicalPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An empty path, as from a disk missing in /sys/block, has no elements and so is not on USB.
    return std::any_of(parts.begin(), parts.end(), [](const QString &p) { return bus.match(p).hasMatch(); });
}

QSet<QString> DriveGuard::stackedOn(const QString &root, const QString &block)
{
    const QString sysBlock = root + QStringLiteral("/sys/block/");
    // Serves both as the result and as the record of devices already visited.
    QSet<QString> names{block};
    QStringList holderDirs;
    holderDirs << sysBlock + block + QStringLiteral("/holders");
    for (const QString &sub : QDir(sysBlock + block).entryList({block + QLatin1Char('*')}, QDir::Dirs, QDir::Name))
        if (QFile::exists(sysBlock + block + QLatin1Char('/') + sub + QStringLiteral("/partition"))) {
            // The "partition" file tells a partition such as sdb1 from other subfolders whose
            // names start with the disk's name.
            names << sub;
            holderDirs << sysBlock + block + QLatin1Char('/') + sub + QStringLiteral("/holders");
        }
    // a holder can be held in turn (LVM on LUKS on a partition, md under LVM...)
    for (int i = 0; i < holderDirs.size() && i < 256; ++i)
        for (const QString &holder : QDir(holderDirs[i]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // A device can be reached twice, such as an md array built on two partitions of this
            // disk. Skipping it here also ends any loop in the links.
            if (names.contains(holder))
                continue;
            names << holder;
            // The mount table usually shows a device-mapper volume as /dev/mapper/<name>, while
            // holders lists it as dm-N, so both forms go into the set.
            const QString mapped = readText(sysBlock + holder + QStringLiteral("/dm/name")).trimmed();
            if (!mapped.isEmpty())
                names << QStringLiteral("/dev/mapper/") + mapped;
            // Appending to the list being walked makes the search go on to what is stacked on this
            // holder; the outer loop stops after 256 folders.
            holderDirs << sysBlock + holder + QStringLiteral("/holders");
        }
    return names;
}

QString DriveGuard::labRefusal(const QString &block) const
{
    const QString labDir = canonicalOrEmpty(m_root);
    const QString sysBlock = m_root + QStringLiteral("/sys/block/") + block + QLatin1Char('/');
    const QString image = readText(sysBlock + QStringLiteral("lab-image")).trimmed();
    const QFileInfo imageInfo(image);
    // The canonical path is compared, so a link in a parent folder cannot lead the image out of
    // the lab.
    if (image.isEmpty() || imageInfo.isSymLink() || !imageInfo.isFile()
        || !within(imageInfo.canonicalFilePath(), labDir))
        return QStringLiteral("pendrive do laboratório sem arquivo de imagem dentro da pasta do laboratório");
    // its content folder, which CLEAN empties, is the lab's own media/<label>
    const QString label = readText(sysBlock + QStringLiteral("lab-label")).trimmed();
    // The label becomes one element of a path, so a slash or ".." would point outside media.
    if (label.isEmpty() || label.contains(QLatin1Char('/')) || label == QLatin1String(".")
        || label == QLatin1String(".."))
        return QStringLiteral("pendrive do laboratório com nome de pasta inválido");
    const QString media = m_root + QStringLiteral("/media");
    const QString folder = media + QLatin1Char('/') + label;
    if (QFileInfo(media).isSymLink() || QFileInfo(folder).isSymLink())
        return QStringLiteral("pasta do pendrive do laboratório é um link simbólico");
    // A folder that does not exist yet passes. An existing one must resolve to exactly
    // media/<label> below the lab's canonical path, which also catches links higher up.
    if (QFileInfo::exists(folder) && canonicalOrEmpty(folder) != labDir + QStringLiteral("/media/") + label)
        return QStringLiteral("pasta do pendrive do laboratório fora da pasta do laboratório");
    return {};
}

QString DriveGuard::systemRefusal(const QString &disk, const QString &block) const
{
    const QSet<QString> names = stackedOn(m_root, block);
    // a device node of the mount table or the swap list, as written or as its
    // link resolves (/dev/vg/lv and /dev/disk/by-uuid/... lead to /dev/dm-N)
    auto onDisk = [this, &names](const QString &device) {
        // Entries such as tmpfs or proc name no device node and are on no disk.
        if (!device.startsWith(QLatin1String("/dev/")))
            return false;
        // The set mixes bare names and /dev/mapper paths, so both are tried: "/dev/sdb1" matches
        // by its last part "sdb1", "/dev/mapper/vg-lv" as a whole.
        if (names.contains(device) || names.contains(QFileInfo(device).fileName()))
            return true;
        const QString resolved = canonicalOrEmpty(m_root + device);
        return !resolved.isEmpty() && names.contains(QFileInfo(resolved).fileName());
    };
    // The process's own mount table comes first; the other path is read only when that gives
    // nothing.
    QString mountsText = readText(m_root + QStringLiteral("/proc/self/mounts"));
    if (mountsText.isEmpty())
        mountsText = readText(m_root + QStringLiteral("/proc/mounts"));
    const QList<MountEntry> mounts = MountTable::parse(mountsText);
    for (const MountEntry &m : mounts)
        if (onDisk(m.device) && isSystemPath(m.mountPoint, m_workDir))
            return QStringLiteral("disco %1 contém %2, montado do sistema").arg(disk, m.mountPoint);
    // swap: a partition or volume of the disk, or a swap file on one of its mounts
    const QStringList swaps = readText(m_root + QStringLiteral("/proc/swaps")).split(QLatin1Char('\n'));
    // Starts at 1 because the first line of /proc/swaps is the column heading.
    for (int i = 1; i < swaps.size(); ++i) {
        // The first column is the swap device or file; the text after the final line break gives
        // an empty one.
        const QString file = swaps[i].section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        if (file.isEmpty())
            continue;
        bool used = onDisk(file);
        if (!used) {
            // Finds the mount that holds a swap file by its longest matching mount point. For
            // "/home/swap/f" with "/" and "/home" mounted, "/home" wins, and its device is the one
            // tested.
            const MountEntry *holder = nullptr;
            for (const MountEntry &m : mounts)
                if ((file.startsWith(m.mountPoint + QLatin1Char('/')) || m.mountPoint == QLatin1String("/"))
                    && (!holder || m.mountPoint.size() > holder->mountPoint.size()))
                    holder = &m;
            used = holder && onDisk(holder->device);
        }
        if (used)
            return QStringLiteral("disco %1 contém a área de troca (swap) %2 do sistema").arg(disk, file);
    }
    return {};
}
