/*
 * Lists serial ports by walking the tty class directory in sysfs and pairing each port's resolved
 * device path with its node under /dev. Nothing is cached: exists and entries look at the
 * directory anew on each call, and the first can be true while the second returns an empty list.
 */
#include "platform/linux/SysfsSerialPortMap.h"
#include "platform/linux/SysfsText.h"
#include <QDir>
#include <QFileInfo>

namespace {
// serial_core's type of a port with no hardware (PORT_UNKNOWN)
const QString kNoHardware = QStringLiteral("0");
} // namespace

SysfsSerialPortMap::SysfsSerialPortMap(QString sysRoot) : m_sysRoot(std::move(sysRoot)) { }

bool SysfsSerialPortMap::exists()
{
    return QFileInfo(m_sysRoot + QStringLiteral("/class/tty")).isDir();
}

QList<SerialPortMap::Entry> SysfsSerialPortMap::entries()
{
    QList<Entry> out;
    const QString base = m_sysRoot + QStringLiteral("/class/tty/");
    // The order is by text, so ttyS10 comes before ttyS2.
    const QStringList names =
        QDir(base).entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"), QStringLiteral("ttyS*")},
            QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString dir = base + name;
        const QFileInfo device(dir + QStringLiteral("/device"));
        // A tty without a device link has no parent device in sysfs.
        if (!device.exists())
            continue;
        // The kernel may create ttyS nodes for ports that are not fitted. The type is tested for
        // ttyS names alone.
        if (name.startsWith(QLatin1String("ttyS")) && SysfsText::read(dir + QStringLiteral("/type")) == kNoHardware)
            continue;
        // Resolves the symbolic link to the full device directory.
        const QString target = device.canonicalFilePath();
        out.append({target, QStringLiteral("/dev/") + name});
    }
    return out;
}
