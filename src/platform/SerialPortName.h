#pragma once
#include <QString>

// Serial ports as the vendor tools take them on this system. The port
// screens keep what the serial-port map gives, without "COM": a number on
// Windows ("7" for COM7), the device node on Linux ("/dev/ttyUSB0").
namespace SerialPortName {

// The port kept from a port name of the map: "COM7" gives "7" (every "COM"
// removed, without regard to case); a device node is kept whole.
QString portNumber(const QString &portName);

// Is `port` a device node ("/dev/ttyACM0")?
bool isDeviceNode(const QString &port);

// The port as a tool that opens it by name is given it: on Windows the
// device namespace "\\.\com" + number; elsewhere a device node as it is. A
// number on a system without COM ports keeps the Windows form, so a line is
// never a prefix glued to a node.
QString forTool(const QString &port);

} // namespace SerialPortName
