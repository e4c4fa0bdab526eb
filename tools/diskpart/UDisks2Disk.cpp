/*
 * Carries out the steps of a disk script as blocking D-Bus calls to UDisks2. The constructor
 * derives the object paths of the disk and its expected first partition, and the later steps go
 * through call(), which turns a failed reply into false plus text in `error`. createPartition()
 * may replace m_partition with the path UDisks2 returns, so format(), setActive(), mount() and
 * setLabel() work on whichever path was stored last and belong after it when the disk is being set
 * up afresh.
 */
#include "UDisks2Disk.h"
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kPartition = QStringLiteral("org.freedesktop.UDisks2.Partition");
const QString kPartitionTable = QStringLiteral("org.freedesktop.UDisks2.PartitionTable");
// Partitions start 1 MiB (1048576 bytes) into the disk. The type is 64-bit because the D-Bus
// signature is taken from the QVariant's type.
constexpr qulonglong kStartBytes = 1024 * 1024;
constexpr int kTimeoutMs = 10 * 60 * 1000; // formatting a large drive takes a while
} // namespace

UDisks2Disk::UDisks2Disk(const QDBusConnection &bus, const QString &block)
    : m_bus(bus), m_disk(QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + block),
      m_partition(m_disk + QLatin1Char('1'))
{
}

bool UDisks2Disk::call(
    const QString &path, const QString &interface, const QString &method, const QVariantList &args, QVariant *result)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    m.setArguments(args);
    const QDBusMessage reply = m_bus.call(m, QDBus::Block, kTimeoutMs);
    // An error reply and a timeout both arrive here as something other than ReplyMessage.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error = method + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }
    if (result && !reply.arguments().isEmpty())
        *result = reply.arguments().first();
    return true;
}

bool UDisks2Disk::clean()
{
    // a partition still mounted would keep the disk busy; not mounted is fine
    call(m_partition, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()});
    // call() sets `error` only on failure and does not reset it, so a failed unmount would leave
    // its text behind.
    error.clear();
    return call(m_disk, kBlock, QStringLiteral("Format"), {QStringLiteral("empty"), QVariantMap()});
}

bool UDisks2Disk::createPartition(qint64 sizeMb)
{
    // A new partition table replaces the old one, so this step discards the existing partitions.
    if (!call(m_disk, kBlock, QStringLiteral("Format"), {QStringLiteral("dos"), QVariantMap()}))
        return false;
    QVariant created;
    // 4096 becomes 4294967296 bytes; zero and negative sizes both become 0.
    const qulonglong size = sizeMb > 0 ? qulonglong(sizeMb) * 1024 * 1024 : 0; // 0: all the free space
    if (!call(m_disk, kPartitionTable, QStringLiteral("CreatePartition"),
            {QVariant::fromValue(kStartBytes), QVariant::fromValue(size), QStringLiteral("0x0c"), QString(),
                QVariantMap()},
            &created))
        return false;
    // A reply without an object path gives an empty string here, and the path guessed in the
    // constructor stays in use.
    const QString path = created.value<QDBusObjectPath>().path();
    if (!path.isEmpty())
        m_partition = path;
    return true;
}

bool UDisks2Disk::format(const QString &fileSystem)
{
    // Asks UDisks2 to make the partition's type match the new file system, replacing the type set
    // at creation.
    QVariantMap options{{QStringLiteral("update-partition-type"), true}};
    return call(m_partition, kBlock, QStringLiteral("Format"),
        {fileSystem == QLatin1String("ntfs") ? QStringLiteral("ntfs") : QStringLiteral("vfat"), options});
}

bool UDisks2Disk::setActive()
{
    return call(
        m_partition, kPartition, QStringLiteral("SetFlags"), {QVariant::fromValue(qulonglong(0x80)), QVariantMap()});
}

bool UDisks2Disk::mount()
{
    return call(m_partition, kFilesystem, QStringLiteral("Mount"), {QVariantMap()});
}

bool UDisks2Disk::writeBootCode()
{
    // UDisks2 has no call for it, and the drive is mounted by the desktop by now
    error = QStringLiteral("código de boot legado não gravado: disco do sistema (UDisks2)");
    return false;
}

bool UDisks2Disk::setLabel(const QString &label)
{
    return call(m_partition, kFilesystem, QStringLiteral("SetLabel"), {label, QVariantMap()});
}
