#pragma once
#include "platform/Platform.h"
#include "platform/SerialPortMap.h"
#include <QStringList>

// Finds the serial port a device adds when it is plugged in: a snapshot of
// the serial-port map before, then polls compared with it. One object per
// port screen.
class PortDiscovery {
public:
    explicit PortDiscovery(SerialPortMap &map = Platform::serialPorts()) : m_map(map) { }

    // Fills PortasAnteriores from the map (a missing map gives an empty list).
    void snapshotBefore();
    // Clears aGetValueNames and PortasPosteriores, then fills PortasPosteriores.
    void pollAfter();
    // Polls, then decides: false while both lists have the same number of
    // entries; otherwise true, with portFound() the first port of the poll
    // not in the snapshot (compared without regard to case), or empty when
    // none is new (a port went away).
    bool compare();

    QString portFound() const { return m_portFound; }

    // The port a tool is given: the port name with every "COM" removed,
    // without regard to case ("COM7" gives "7"); a device node stays whole.
    static QString portNumber(const QString &portName);

    QStringList aGetValueNames;
    QStringList PortasAnteriores;
    QStringList PortasPosteriores;

private:
    void read(QStringList &into);
    SerialPortMap &m_map;
    QString m_portFound;
};
