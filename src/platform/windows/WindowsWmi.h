#pragma once
#include "platform/Wmi.h"

// WMI through COM: the query goes to root\CIMV2 as it is written. Every query
// makes its own connection on the calling thread, so any thread may ask.
// Properties: the ones the query names, or every non-system property for
// "*". Text arrives as QString, booleans as bool, integers as qlonglong
// (WMI hands 64-bit integers over as text), arrays as QStringList/QVariantList.
// Wine's WMI knows the system classes (operating system, processor,
// processes, logical disks) but shows no real USB devices or removable
// drives: Win32_PnPEntity and the pendrive search need a real Windows machine.
class WindowsWmi : public Wmi {
public:
    QList<WmiRow> query(const QString &wql) override;
    std::optional<QList<WmiRow>> tryQuery(const QString &wql) override;
};
