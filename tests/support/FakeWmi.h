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

    QMap<QString, QList<WmiRow>> rows;
    QStringList queries;
};
