/*
 * Picks the Windows implementation behind each platform interface. Every call makes a new object
 * owned by the caller, so state held in one, such as a shell's remembered restart, is not seen by
 * another.
 */
#include "platform/Backends.h"
#include "platform/windows/RegistrySerialPortMap.h"
#include "platform/windows/WindowsEnvironment.h"
#include "platform/windows/WindowsProcesses.h"
#include "platform/windows/WindowsRegistry.h"
#include "platform/windows/WindowsShell.h"
#include "platform/windows/WindowsWmi.h"

namespace Backends {

std::unique_ptr<Registry> makeRegistry()
{
    // This root makes the keys passed later relative to the current user's hive.
    return std::make_unique<WindowsRegistry>(HKEY_CURRENT_USER);
}

std::unique_ptr<Environment> makeEnvironment()
{
    return std::make_unique<WindowsEnvironment>();
}

std::unique_ptr<Shell> makeShell()
{
    return std::make_unique<WindowsShell>();
}

std::unique_ptr<Wmi> makeWmi()
{
    return std::make_unique<WindowsWmi>();
}

std::unique_ptr<Processes> makeProcesses()
{
    return std::make_unique<WindowsProcesses>();
}

std::unique_ptr<SerialPortMap> makeSerialPorts()
{
    return std::make_unique<RegistrySerialPortMap>();
}

} // namespace Backends
