#pragma once
#include <QList>
#include <QString>

// The machine's serial ports: each entry maps a device path (the value name)
// to the port name a tool is given (the value's text).
class SerialPortMap {
public:
    struct Entry {
        QString valueName;
        QString portName;
    };
    virtual ~SerialPortMap() = default;
    // false when the map does not exist at all (no serial ports subsystem).
    virtual bool exists() = 0;
    // The entries in the map's own order.
    virtual QList<Entry> entries() = 0;
};
