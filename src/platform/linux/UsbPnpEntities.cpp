/*
 * Builds Windows-style plug-and-play rows from the USB devices in sysfs. read walks the device
 * directories, gathers the identifiers, strings and interfaces of each, and passes them to
 * caption, status, instanceId and deviceId, which work on plain values and touch no files. Each
 * device gives one row; one with several interfaces, unless it is a root hub, adds a row for each.
 * Manufacturer and status are the same in all rows of a device.
 */
#include "platform/linux/UsbPnpEntities.h"
#include "platform/linux/SysfsText.h"
#include <QDir>

namespace {
constexpr int kVendorRockchip = 0x2207;
constexpr int kClassVendorSpecific = 0xff;
constexpr int kSubClassAdb = 0x42;

// Gives 0 for empty or malformed text, so an attribute that cannot be read counts as 0.
int hexValue(const QString &text)
{
    return text.toInt(nullptr, 16);
}

// Accepts 1 to 126 characters, without blanks, control characters, anything beyond ASCII, commas
// or backslashes. A backslash would look like another separator within the device ID. "AB 12" is
// refused for its blank.
bool usableSerial(const QString &serial)
{
    if (serial.isEmpty() || serial.size() > 126)
        return false;
    for (QChar c : serial)
        if (c.unicode() <= 0x20 || c.unicode() > 0x7f || c == QLatin1Char(',') || c == QLatin1Char('\\'))
            return false;
    return true;
}
} // namespace

QString UsbPnpEntities::deviceId(int vid, int pid, const QString &instance, int interfaceNumber)
{
    // Both numbers are padded to four hex digits: 0x0e8d and 0x2000 give VID_0E8D&PID_2000 once
    // upper-cased.
    QString id =
        QStringLiteral("USB\\VID_%1&PID_%2").arg(vid, 4, 16, QLatin1Char('0')).arg(pid, 4, 16, QLatin1Char('0'));
    // The default of -1 means the device as a whole. Interface numbers are hex too, so 10 becomes
    // MI_0A.
    if (interfaceNumber >= 0)
        id += QStringLiteral("&MI_%1").arg(interfaceNumber, 2, 16, QLatin1Char('0'));
    return (id + QLatin1Char('\\') + instance).toUpper();
}

QString UsbPnpEntities::instanceId(const QString &serial, const QString &sysName)
{
    if (usableSerial(serial))
        return serial;
    // The port path differs between devices present at the same time, so those without a usable
    // serial still get distinct IDs. It changes when a device moves to another port.
    QString path = sysName;
    path.replace(QLatin1Char('-'), QLatin1Char('&')).replace(QLatin1Char('.'), QLatin1Char('&'));
    return QStringLiteral("5&") + path;
}

QString UsbPnpEntities::caption(int vid, const QString &product, const QList<Interface> &interfaces)
{
    // This test comes before the product string, so a device in burn mode gets the fixed name
    // whatever it calls itself. A device with no interfaces listed does not qualify, since the
    // loop would have nothing to check.
    if (vid == kVendorRockchip && !interfaces.isEmpty()) {
        bool burnMode = true;
        for (const Interface &i : interfaces)
            if (i.cls != kClassVendorSpecific || i.subClass == kSubClassAdb)
                burnMode = false;
        if (burnMode)
            return QStringLiteral("Rockusb Device");
    }
    if (!product.isEmpty())
        return product;
    return QStringLiteral("Dispositivo USB");
}

QString UsbPnpEntities::status(const QString &configurationValue)
{
    // The kernel leaves bConfigurationValue empty while no configuration is active.
    return configurationValue.isEmpty() ? QStringLiteral("Error") : QStringLiteral("OK");
}

QList<WmiRow> UsbPnpEntities::read(const QString &sysRoot)
{
    QList<WmiRow> rows;
    const QString base = sysRoot + QStringLiteral("/bus/usb/devices");
    const QStringList names = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (name.contains(QLatin1Char(':'))) // an interface, read with its device
            continue;
        const QString dir = base + QLatin1Char('/') + name + QLatin1Char('/');
        const QString vidText = SysfsText::read(dir + QStringLiteral("idVendor"));
        // Without a vendor number no ID can be formed, so the entry is skipped.
        if (vidText.isEmpty())
            continue;
        const int vid = hexValue(vidText);
        const int pid = hexValue(SysfsText::read(dir + QStringLiteral("idProduct")));
        QList<Interface> interfaces;
        // Interface directories lie inside the device's own and begin with its name, as in
        // "1-1.2:1.0".
        const QStringList ifNames = QDir(dir).entryList({name + QStringLiteral(":*")}, QDir::Dirs, QDir::Name);
        for (const QString &ifName : ifNames) {
            const QString ifDir = dir + ifName + QLatin1Char('/');
            interfaces.append({hexValue(SysfsText::read(ifDir + QStringLiteral("bInterfaceNumber"))),
                hexValue(SysfsText::read(ifDir + QStringLiteral("bInterfaceClass"))),
                hexValue(SysfsText::read(ifDir + QStringLiteral("bInterfaceSubClass"))),
                SysfsText::read(ifDir + QStringLiteral("interface"))});
        }
        const QString caption =
            UsbPnpEntities::caption(vid, SysfsText::read(dir + QStringLiteral("product")), interfaces);
        const QString status = UsbPnpEntities::status(SysfsText::read(dir + QStringLiteral("bConfigurationValue")));
        const QString manufacturer = SysfsText::read(dir + QStringLiteral("manufacturer"));
        QString id;
        // Root hubs are named by bus, so "usb1" becomes USB\ROOT_HUB\USB1, without vendor or
        // product number.
        if (name.startsWith(QLatin1String("usb")))
            id = QStringLiteral("USB\\ROOT_HUB\\") + name.toUpper();
        else
            id = deviceId(vid, pid, instanceId(SysfsText::read(dir + QStringLiteral("serial")), name));
        // The same ID fills DeviceID and PNPDeviceID, and the same caption fills Caption, Name and
        // Description.
        auto row = [&](const QString &deviceId, const QString &cap) {
            return WmiRow{{QStringLiteral("DeviceID"), deviceId}, {QStringLiteral("PNPDeviceID"), deviceId},
                {QStringLiteral("Caption"), cap}, {QStringLiteral("Name"), cap}, {QStringLiteral("Description"), cap},
                {QStringLiteral("Manufacturer"), manufacturer}, {QStringLiteral("Status"), status}};
        };
        rows << row(id, caption);
        if (interfaces.size() > 1 && !name.startsWith(QLatin1String("usb"))) {
            // The empty serial forces the port-path form, and mid(2) cuts its "5&": for "1-1.2",
            // "5&1&1&2" becomes "7&1&1&2". The interface rows share this instance and differ by
            // their MI number.
            const QString inner = QStringLiteral("7&") + instanceId(QString(), name).mid(2);
            for (const Interface &i : interfaces)
                rows << row(deviceId(vid, pid, inner, i.number), i.name.isEmpty() ? caption : i.name);
        }
    }
    return rows;
}
