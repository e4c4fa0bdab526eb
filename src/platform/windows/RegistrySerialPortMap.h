#pragma once
#include "platform/SerialPortMap.h"

// The system's serial-port map, HKEY_LOCAL_MACHINE
// "HARDWARE\DEVICEMAP\SERIALCOMM", read only: value name the device
// ("\Device\Serial0"), value text the port ("COM1").
class RegistrySerialPortMap : public SerialPortMap {
public:
    bool exists() override;
    QList<Entry> entries() override;
};
