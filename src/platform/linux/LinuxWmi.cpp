/*
 * Answers WQL queries by building rows for the named class from proc, sys and etc files, then
 * letting the parsed query filter them. query() and tryQuery() share rowsOf(), which picks the
 * reader for the class; they differ in that tryQuery() can report an unreadable USB device list.
 * Paths are built from m_root, while USB devices and disks use m_deviceRoot when it is set. Rows
 * are read afresh for each query and nothing is cached.
 */
#include "platform/linux/LinuxWmi.h"
#include "platform/linux/CpuInfo.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LogicalDisks.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/NetworkAdapters.h"
#include "platform/linux/OsRelease.h"
#include "platform/linux/SysfsText.h"
#include "platform/linux/UsbPnpEntities.h"
#include <QFileInfo>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace {
// WMI's OSType code for Linux ("LINUX" in CIM_OperatingSystem).
constexpr int kOsTypeLinux = 36;

// The login is the fallback for the full name, which may be empty.
struct UserNames {
    QString login;
    QString fullName;
};

UserNames currentUser()
{
    UserNames u;
    struct passwd pw { };
    struct passwd *found = nullptr;
    char buffer[4096];
    // getpwuid_r() returns 0 with a null result when the user has no entry, as can happen in a
    // container, so both are tested. An entry too long for the buffer is an error, and then USER
    // supplies the login.
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found) {
        u.login = QString::fromLocal8Bit(found->pw_name);
        // The field can hold comma-separated details after the name: "Full Name,Room 3,555" gives
        // "Full Name".
        u.fullName = QString::fromLocal8Bit(found->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    }
    if (u.login.isEmpty())
        u.login = qEnvironmentVariable("USER");
    return u;
}
} // namespace

LinuxWmi::LinuxWmi(QString root, QString deviceRoot) : m_root(std::move(root)), m_deviceRoot(std::move(deviceRoot))
{
    // "/" becomes an empty string, so path("proc") gives "/proc"; a fixture root "/tmp/fix/" gives
    // "/tmp/fix/proc".
    while (m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
    while (m_deviceRoot.endsWith(QLatin1Char('/')))
        m_deviceRoot.chop(1);
}

QString LinuxWmi::path(const QString &relative) const
{
    return m_root + QLatin1Char('/') + relative;
}

QList<WmiRow> LinuxWmi::query(const QString &wql)
{
    const auto q = WqlQuery::parse(wql);
    if (!q)
        return {};
    return q->filter(rowsOf(*q));
}

std::optional<QList<WmiRow>> LinuxWmi::tryQuery(const QString &wql)
{
    const auto q = WqlQuery::parse(wql);
    // A query that cannot be parsed counts as one with no rows, not as a failure.
    if (!q)
        return QList<WmiRow>{};
    // An unreadable folder would otherwise look the same as a machine with no USB devices. The
    // other classes have no such check and give whatever rows could be built.
    if (q->isClass(QStringLiteral("Win32_PnPEntity"))
        && !QFileInfo(usbSysRoot() + QStringLiteral("/bus/usb/devices")).isReadable())
        return std::nullopt;
    return q->filter(rowsOf(*q));
}

QString LinuxWmi::usbSysRoot() const
{
    return m_deviceRoot.isEmpty() ? path(QStringLiteral("sys")) : m_deviceRoot + QStringLiteral("/sys");
}

// Returns the rows before the query's filter is applied. A class not named here gives an empty
// list, as if the machine had none of that kind.
QList<WmiRow> LinuxWmi::rowsOf(const WqlQuery &q) const
{
    if (q.isClass(QStringLiteral("CIM_OperatingSystem")) || q.isClass(QStringLiteral("Win32_OperatingSystem")))
        return operatingSystem();
    if (q.isClass(QStringLiteral("Win32_Processor")))
        return processors();
    if (q.isClass(QStringLiteral("Win32_ComputerSystemProduct")))
        return computerSystemProduct();
    if (q.isClass(QStringLiteral("Win32_ComputerSystem")))
        return computerSystem();
    // The device root comes first. An empty m_root stands for the real machine and must be turned
    // back into "/", because the space of an empty path cannot be asked for.
    if (q.isClass(QStringLiteral("Win32_LogicalDisk")))
        return LogicalDisks::read(!m_deviceRoot.isEmpty() ? m_deviceRoot
                : m_root.isEmpty()                        ? QStringLiteral("/")
                                                          : m_root);
    // This takes m_root even when a device root is set, so network adapters remain the machine's
    // own.
    if (q.isClass(QStringLiteral("Win32_NetworkAdapterConfiguration")))
        return NetworkAdapters::read(path(QStringLiteral("sys")));
    if (q.isClass(QStringLiteral("Win32_Process")))
        return processes();
    if (q.isClass(QStringLiteral("Win32_PnPEntity")))
        return UsbPnpEntities::read(usbSysRoot());
    return {};
}

QList<WmiRow> LinuxWmi::operatingSystem() const
{
    QString text = SysfsText::read(path(QStringLiteral("etc/os-release")));
    // os-release may be in either place, and the one in etc takes precedence. The caption then
    // falls from PRETTY_NAME to NAME to the kernel's type, so it has a value even without either
    // file.
    if (text.isEmpty())
        text = SysfsText::read(path(QStringLiteral("usr/lib/os-release")));
    QString caption = OsRelease::value(text, QStringLiteral("PRETTY_NAME"));
    if (caption.isEmpty())
        caption = OsRelease::value(text, QStringLiteral("NAME"));
    if (caption.isEmpty())
        caption = QSysInfo::kernelType();
    return {WmiRow{{QStringLiteral("Caption"), caption}, {QStringLiteral("OSType"), kOsTypeLinux},
        {QStringLiteral("Version"), QSysInfo::kernelVersion()}}};
}

QList<WmiRow> LinuxWmi::processors() const
{
    // "x86_64" and "arm64" contain "64" and give 64; "i386" gives 32.
    const int width = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 64 : 32;
    QStringList names = CpuInfo::processorNames(SysfsText::read(path(QStringLiteral("proc/cpuinfo"))));
    // At least one row is produced, named after the architecture when cpuinfo yields no processor
    // name.
    if (names.isEmpty())
        names << QSysInfo::currentCpuArchitecture();
    QList<WmiRow> rows;
    int index = 0;
    for (const QString &name : names)
        rows << WmiRow{{QStringLiteral("DeviceID"), QStringLiteral("CPU%1").arg(index++)},
            {QStringLiteral("AddressWidth"), width}, {QStringLiteral("Name"), name}};
    return rows;
}

QList<WmiRow> LinuxWmi::computerSystemProduct() const
{
    const QString dmi = path(QStringLiteral("sys/class/dmi/id/"));
    return {WmiRow{{QStringLiteral("Name"), SysfsText::read(dmi + QStringLiteral("product_name"))},
        {QStringLiteral("Version"), SysfsText::read(dmi + QStringLiteral("product_version"))},
        {QStringLiteral("Vendor"), SysfsText::read(dmi + QStringLiteral("sys_vendor"))}}};
}

QList<WmiRow> LinuxWmi::computerSystem() const
{
    const QString dmi = path(QStringLiteral("sys/class/dmi/id/"));
    const QString host = QSysInfo::machineHostName();
    const UserNames user = currentUser();
    WmiRow row{{QStringLiteral("Name"), host},
        {QStringLiteral("Manufacturer"), SysfsText::read(dmi + QStringLiteral("sys_vendor"))},
        {QStringLiteral("Model"), SysfsText::read(dmi + QStringLiteral("product_name"))},
        {QStringLiteral("SystemSKUNumber"), SysfsText::read(dmi + QStringLiteral("product_sku"))},
        {QStringLiteral("UserName"), host + QLatin1Char('\\') + user.login},
        {QStringLiteral("PrimaryOwnerName"), user.fullName.isEmpty() ? user.login : user.fullName}};
    // Without a readable total the property is left unset instead of being reported as 0. The
    // number is passed as text, as WMI does with 64-bit values.
    if (const auto bytes = MemInfo::totalBytes(SysfsText::read(path(QStringLiteral("proc/meminfo")))))
        row.set(QStringLiteral("TotalPhysicalMemory"), QString::number(*bytes));
    return {row};
}

QList<WmiRow> LinuxWmi::processes() const
{
    QList<WmiRow> rows;
    // The lab argument is left at its default, so the list follows RESTOVO_LAB_ROOT and not
    // m_deviceRoot. list() returns by value, so the rows outlive the temporary object that made
    // them.
    for (const ProcessInfo &p : LinuxProcesses(path(QStringLiteral("proc"))).list())
        rows << WmiRow{{QStringLiteral("Caption"), p.caption}, {QStringLiteral("Name"), p.caption},
            {QStringLiteral("ProcessId"), p.pid}, {QStringLiteral("ParentProcessId"), p.parentPid}};
    return rows;
}
