#pragma once
#include "platform/Wmi.h"
#include <QObject>
#include <memory>

// One WQL result, walked forward with Next(); properties are read by name.
class TWMIQuery {
public:
    explicit TWMIQuery(QList<WmiRow> rows) : m_rows(std::move(rows)) { }
    // Moves to the next object; false when there is none.
    bool Next();
    // The property of the current object; null before the first Next() or when absent.
    QVariant value(const QString &property) const;
    QString text(const QString &property) const { return value(property).toString(); }

private:
    QList<WmiRow> m_rows;
    qsizetype m_index = -1;
};

// Access to WMI namespace root\CIMV2 on this machine, plus the
// operating-system facts read once at start.
class TWMI : public QObject {
    Q_OBJECT
public:
    explicit TWMI(QObject *owner = nullptr);
    std::unique_ptr<TWMIQuery> CreateQuery(const QString &wql) const;
    void GetOSInfo();

    QString Caption;
    QString OSType;
    QString Version;
    int AddressWidth = 0;
};
