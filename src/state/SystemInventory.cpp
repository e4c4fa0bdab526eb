/*
 * Runs five WMI queries in turn and stores their answers as text for telemetry and notebook
 * recognition. Collect walks each result to its end, so the last row with a usable value decides
 * the field. Memory and disk sizes pass through wholeGiB, which parses the byte count and rounds
 * it with roundHalfEven.
 */
#include "state/SystemInventory.h"
#include "state/TWMI.h"
#include <cmath>

qint64 SystemInventory::roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    qint64 n = static_cast<qint64>(lower);
    // An exact half moves up only from an odd floor: 2.5 stays 2, while 3.5 becomes 4. It holds
    // below zero too: -2.5 has floor -3, which is odd, so it becomes -2.
    if (diff > 0.5 || (diff == 0.5 && (n % 2) != 0))
        ++n;
    return n;
}

std::optional<QString> SystemInventory::wholeGiB(const QVariant &bytes)
{
    if (bytes.isNull())
        return std::nullopt;
    bool ok = false;
    // Going through text lets a number and a string take the same path. For example 17008070656
    // bytes is about 15.84 GiB and gives "16".
    const qint64 n = bytes.toString().trimmed().toUpper().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(roundHalfEven(static_cast<double>(n) / 1024.0 / 1024.0 / 1024.0));
}

void SystemInventory::Collect(const TWMI &wmi)
{
    // 1. processor: the last one listed
    {
        auto q = wmi.CreateQuery(QStringLiteral("SELECT name FROM Win32_Processor"));
        while (q->Next())
            InfoCpu = q->text(QStringLiteral("name")).toUpper();
    }
    // 2. model name and version
    {
        auto q = wmi.CreateQuery(QStringLiteral("SELECT * FROM Win32_COMPUTERSYSTEMPRODUCT"));
        while (q->Next()) {
            const QVariant name = q->value(QStringLiteral("name"));
            // A null property is skipped, so it cannot erase a value found in an earlier row or an
            // earlier collection.
            if (!name.isNull())
                AdWmiName = name.toString();
            const QVariant version = q->value(QStringLiteral("Version"));
            if (!version.isNull())
                AdWmiVersion = version.toString();
        }
    }
    // 3. SKU
    {
        auto q = wmi.CreateQuery(QStringLiteral("SELECT * FROM Win32_COMPUTERSYSTEM"));
        while (q->Next()) {
            const QVariant sku = q->value(QStringLiteral("SYSTEMSKUNUMBER"));
            if (!sku.isNull())
                AdWmiSku = sku.toString();
        }
    }
    // 4. memory
    {
        auto q = wmi.CreateQuery(QStringLiteral("SELECT TotalPhysicalMemory FROM Win32_ComputerSystem"));
        while (q->Next())
            if (const auto gib = wholeGiB(q->value(QStringLiteral("TotalPhysicalMemory"))))
                InfoMemoria = *gib;
    }
    // 5. system disk
    {
        auto q = wmi.CreateQuery(QStringLiteral("SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\""));
        while (q->Next()) {
            if (const auto size = wholeGiB(q->value(QStringLiteral("Size"))))
                InfoDiscoCapacidade = *size;
            if (const auto free = wholeGiB(q->value(QStringLiteral("FreeSpace"))))
                InfoDiscoFree = *free;
        }
    }
}
