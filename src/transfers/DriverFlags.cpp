/*
 * Keeps the driver step's two flags in the registry and uses one of them to write the adb vendor
 * file only until it has succeeded once.
 */
#include "transfers/DriverFlags.h"
#include "platform/Registry.h"
#include "transfers/AdbUsbIni.h"
#include <QDebug>

namespace DriverFlags {

bool isDriverInstalled(const Registry &registry)
{
    if (!registry.keyExists(RegistryKeys::restovo))
        return false;
    return registry.readFlag(RegistryKeys::restovo, driverInstalled);
}

void markDriverInstalled(Registry &registry)
{
    registry.writeFlag(RegistryKeys::restovo, driverInstalled, true);
}

bool isUsbIniInstalled(Registry &registry)
{
    // Because the key is created here, asking has a side effect, and the registry cannot be const
    // as in isDriverInstalled.
    registry.createKey(RegistryKeys::restovo);
    return registry.readFlag(RegistryKeys::restovo, usbIniInstalled);
}

void setUsbIniInstalled(Registry &registry, bool value)
{
    registry.writeFlag(RegistryKeys::restovo, usbIniInstalled, value);
}

void GravaAdbUsbIni(Registry &registry, const QString &homeFolder)
{
    if (isUsbIniInstalled(registry))
        return;
    const bool success = AdbUsbIni::write(homeFolder);
    if (!success)
        qWarning().noquote() << "adb vendor file not written";
    // The result is stored either way, so a failure leaves an explicit 0.
    setUsbIniInstalled(registry, success);
}

} // namespace DriverFlags
