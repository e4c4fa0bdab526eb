#pragma once
#include "platform/SerialPortMap.h"

// Serial ports from <sysRoot>/class/tty: USB serial adapters (ttyUSB*),
// modems and CDC devices (ttyACM*), and on-board ports (ttyS*) that have
// real hardware behind them. Value name: the port's device path in /sys;
// port name: its device node ("/dev/ttyACM0").
class SysfsSerialPortMap : public SerialPortMap {
public:
    explicit SysfsSerialPortMap(QString sysRoot = QStringLiteral("/sys"));
    bool exists() override;
    QList<Entry> entries() override;

private:
    QString m_sysRoot;
};
