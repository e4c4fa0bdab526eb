#pragma once
#include "platform/Wmi.h"
#include <QMap>

// Scripted WMI: rows per class name (case-insensitive), filtered by the
// query's WHERE conditions; every query is recorded.
class FakeWmi : public Wmi {
public:
    QList<WmiRow> query(const QString &wql) override
    {
        queries << wql;
        const auto q = WqlQuery::parse(wql);
        if (!q)
            return {};
        return q->filter(rows.value(q->className.toLower()));
    }
    void setRows(const QString &className, QList<WmiRow> r) { rows.insert(className.toLower(), std::move(r)); }
    // The system's only removable drive: FAT32, that size in GiB.
    void setRemovableDrive(const QString &name, double gib, qint64 freeBytes)
    {
        setRows(QStringLiteral("Win32_LogicalDisk"),
            {WmiRow{{QStringLiteral("Name"), name}, {QStringLiteral("FileSystem"), QStringLiteral("FAT32")},
                {QStringLiteral("DriveType"), 2}, {QStringLiteral("Size"), QString::number(qint64(gib * 1073741824.0))},
                {QStringLiteral("FreeSpace"), QString::number(freeBytes)}}});
    }

    QMap<QString, QList<WmiRow>> rows;
    QStringList queries;
};
