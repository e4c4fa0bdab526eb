#include "platform/linux/LinuxWmi.h"
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

namespace {
// WMI's OSType code for Linux ("LINUX" in CIM_OperatingSystem).
constexpr int kOsTypeLinux = 36;

QString osReleaseValue(const QString &key)
{
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key + QLatin1Char('='))) {
            QString v = line.mid(key.size() + 1).trimmed();
            if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}
}

QList<WmiRow> LinuxWmi::query(const QString &wql)
{
    const auto q = WqlQuery::parse(wql);
    if (!q)
        return {};
    if (q->isClass(QStringLiteral("CIM_OperatingSystem")) || q->isClass(QStringLiteral("Win32_OperatingSystem")))
        return operatingSystem();
    if (q->isClass(QStringLiteral("Win32_Processor")))
        return processors();
    return {};
}

QList<WmiRow> LinuxWmi::operatingSystem() const
{
    QString caption = osReleaseValue(QStringLiteral("PRETTY_NAME"));
    if (caption.isEmpty())
        caption = QSysInfo::prettyProductName();
    return {WmiRow{{QStringLiteral("Caption"), caption},
                   {QStringLiteral("OSType"), kOsTypeLinux},
                   {QStringLiteral("Version"), QSysInfo::kernelVersion()}}};
}

QList<WmiRow> LinuxWmi::processors() const
{
    const int width = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 64 : 32;
    QString name;
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(QLatin1String("model name"))) {
                name = line.section(QLatin1Char(':'), 1).trimmed();
                break;
            }
        }
    }
    return {WmiRow{{QStringLiteral("AddressWidth"), width}, {QStringLiteral("Name"), name}}};
}
