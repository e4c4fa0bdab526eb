/*
 * Reads the port map into a before list and an after list; compare() polls, looks at the list
 * sizes first and only then searches for a new name, so snapshotBefore() has to run ahead of it.
 */
#include "rewriters/PortDiscovery.h"
#include "platform/SerialPortName.h"

void PortDiscovery::read(QStringList &into)
{
    if (!m_map.exists())
        return;
    // One reading feeds both lists, so equal indexes describe the same entry as long as the caller
    // cleared both.
    const QList<SerialPortMap::Entry> entries = m_map.entries();
    for (const SerialPortMap::Entry &e : entries)
        aGetValueNames << e.valueName;
    for (const SerialPortMap::Entry &e : entries)
        into << e.portName;
}

void PortDiscovery::snapshotBefore()
{
    aGetValueNames.clear();
    PortasAnteriores.clear();
    m_portFound.clear();
    read(PortasAnteriores);
}

void PortDiscovery::pollAfter()
{
    aGetValueNames.clear();
    PortasPosteriores.clear();
    read(PortasPosteriores);
}

bool PortDiscovery::compare()
{
    pollAfter();
    // A false return leaves m_portFound as it was.
    if (PortasPosteriores.size() == PortasAnteriores.size())
        return false;
    m_portFound.clear();
    for (const QString &port : std::as_const(PortasPosteriores)) {
        if (!PortasAnteriores.contains(port, Qt::CaseInsensitive)) {
            m_portFound = port;
            break;
        }
    }
    return true;
}

QString PortDiscovery::portNumber(const QString &portName)
{
    return SerialPortName::portNumber(portName);
}
