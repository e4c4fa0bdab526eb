#pragma once
#include <QString>

// The device lab: when RESTOVO_LAB_ROOT names a folder, the USB devices,
// serial ports, removable drives and mounts are read from the Linux forms
// under it (sys/bus/usb/devices, sys/class/tty, sys/block, proc/mounts,
// run/udev/data) instead of the machine's own, by the same readers. Every
// other source (system, processes, network) stays the machine's.
namespace LabRoot {
// The lab folder without a trailing '/', empty when no lab is set.
QString path();
// The program-time factor shared with the lab (RESTOVO_CLOCK_SCALE): program
// seconds per real second; 1 when unset or not a positive number.
double clockScale();
} // namespace LabRoot
