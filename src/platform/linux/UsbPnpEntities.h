#pragma once
#include "platform/Wmi.h"

// Present USB devices as plug-and-play entities: DeviceID in the form
// USB\VID_0E8D&PID_2000\<serial or port path> (upper case), Caption, Status.
// A device with several interfaces also lists each of them with "&MI_nn",
// as Windows enumerates composite devices.
class UsbPnpEntities {
public:
    struct Interface {
        int number = 0;
        int cls = 0;
        int subClass = 0;
        QString name;
    };

    // Reads <sysRoot>/bus/usb/devices.
    static QList<WmiRow> read(const QString &sysRoot);

    // "USB\VID_xxxx&PID_xxxx[&MI_nn]\instance", upper-cased.
    static QString deviceId(int vid, int pid, const QString &instance, int interfaceNumber = -1);
    // The serial number when the device has a usable one; otherwise one made
    // from the port path ("1-1.2" gives "5&1&1&2").
    static QString instanceId(const QString &serial, const QString &sysName);
    // The product string, "Rockusb Device" for a Rockchip device in its burn
    // mode (vendor 2207 showing only vendor-specific, non-adb interfaces),
    // "Dispositivo USB" when the device names nothing.
    static QString caption(int vid, const QString &product, const QList<Interface> &interfaces);
    // "OK" for a configured device, "Error" for one the system could not configure.
    static QString status(const QString &configurationValue);
};
