#pragma once
#include <QString>

class Registry;

// The two per-user flags of the driver step, 32-bit 0/1 values under the
// settings key; each read or write swallows its errors.
namespace DriverFlags {

inline const QString driverInstalled = QStringLiteral("Driver-Instalado");
inline const QString usbIniInstalled = QStringLiteral("UsbIniInstalled");

// "Driver-Instalado"; false when the key is missing (it is not created
// here) or the value is missing.
bool isDriverInstalled(const Registry &registry);
// "Driver-Instalado" := 1, creating the key when missing.
void markDriverInstalled(Registry &registry);

// "UsbIniInstalled", creating the key when missing; false when absent.
bool isUsbIniInstalled(Registry &registry);
void setUsbIniInstalled(Registry &registry, bool value);

// GravaAdbUsbIni: writes "adb_usb.ini" under the home folder unless the
// flag says it was written before; a failure leaves the flag false, so the
// next start tries again.
void GravaAdbUsbIni(Registry &registry, const QString &homeFolder);

} // namespace DriverFlags
