#include "DriveGuard.h"
#include "platform/linux/LogicalDisks.h"
#include "platform/linux/MountTable.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString withoutTrailingSeparators(QString s)
{
    while (s.size() > 1 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))))
        s.chop(1);
    return s;
}

bool onDisk(const QString &device, const QString &block)
{
    const QString name = QFileInfo(device).fileName();
    return device.startsWith(QLatin1String("/dev/"))
        && (name == block
            || QRegularExpression(QStringLiteral("^%1p?\\d+$").arg(QRegularExpression::escape(block)))
                   .match(name)
                   .hasMatch());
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
    return work == m || work.startsWith(m + QLatin1Char('/'));
}

std::optional<GuardedDrive> DriveGuard::resolve(const QString &volume, QString *reason) const
{
    const QString wanted = withoutTrailingSeparators(volume.trimmed());
    // 1. the search offered it
    QString offeredIdentity;
    QString offeredDisk;
    bool offered = false;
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
    QString identity;
    for (const WmiRow &r : LogicalDisks::read(m_root))
        if (r.value(QStringLiteral("DiskDevice")).toString() == offeredDisk)
            identity = r.value(QStringLiteral("DiskIdentity")).toString();
    if (identity.isEmpty()) {
        *reason = QStringLiteral("disco %1 não é um disco removível disponível").arg(offeredDisk);
        return std::nullopt;
    }
    if (identity != offeredIdentity) {
        *reason =
            QStringLiteral("disco %1 mudou desde a busca (%2, antes %3)").arg(offeredDisk, identity, offeredIdentity);
        return std::nullopt;
    }
    const QString sysBlock = m_root + QStringLiteral("/sys/block/") + block;
    const bool lab = QFile::exists(sysBlock + QStringLiteral("/lab-image"));
    if (!lab && !QFileInfo(sysBlock).canonicalFilePath().contains(QLatin1String("/usb"))) {
        *reason = QStringLiteral("disco %1 não está no USB").arg(offeredDisk);
        return std::nullopt;
    }
    // 3. nothing of the system, nor the working folder, is mounted from it
    QStringList mountTexts{readText(m_root + QStringLiteral("/proc/self/mounts"))};
    if (mountTexts.first().isEmpty())
        mountTexts.first() = readText(m_root + QStringLiteral("/proc/mounts"));
    for (const QString &text : mountTexts)
        for (const MountEntry &m : MountTable::parse(text))
            if (onDisk(m.device, block) && isSystemPath(m.mountPoint, m_workDir)) {
                *reason = QStringLiteral("disco %1 contém %2, montado do sistema").arg(offeredDisk, m.mountPoint);
                return std::nullopt;
            }
    return GuardedDrive{volume, block, identity, lab};
}
