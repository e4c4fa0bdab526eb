/*
 * Lists the network interfaces in name order and makes one row of each that has a real hardware
 * address. Address and state are read as text through SysfsText, so a file that cannot be read
 * counts as empty: without an address the interface is dropped, without a state it is not enabled.
 */
#include "platform/linux/NetworkAdapters.h"
#include "platform/linux/SysfsText.h"
#include <QDir>

namespace NetworkAdapters {

QList<WmiRow> read(const QString &sysRoot)
{
    QList<WmiRow> rows;
    const QString base = sysRoot + QStringLiteral("/class/net/");
    int index = 0;
    for (const QString &name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString dir = base + name + QLatin1Char('/');
        const QString mac = SysfsText::read(dir + QStringLiteral("address")).toUpper();
        if (name == QLatin1String("lo") || mac.isEmpty() || mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        const QString state = SysfsText::read(dir + QStringLiteral("operstate"));
        // Index advances only for listed interfaces: eth0, lo, wlan0 give eth0 0 and wlan0 1.
        rows << WmiRow{{QStringLiteral("Index"), index++}, {QStringLiteral("Description"), name},
            {QStringLiteral("Caption"), name}, {QStringLiteral("MACAddress"), mac},
            {QStringLiteral("IPEnabled"), state == QLatin1String("up")}};
    }
    return rows;
}

} // namespace NetworkAdapters
