/*
 * Chooses the Linux class behind each platform interface and hands it to the caller, who owns it.
 * The lab folder is looked up when the WMI and serial port objects are made, so it must be set in
 * the environment before then.
 */
#include "platform/Backends.h"
#include "platform/linux/FileRegistry.h"
#include "platform/linux/LabRoot.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxWmi.h"
#include "platform/linux/SysfsSerialPortMap.h"

namespace Backends {

std::unique_ptr<Registry> makeRegistry()
{
    return std::make_unique<FileRegistry>(FileRegistry::defaultFilePath());
}

std::unique_ptr<Environment> makeEnvironment()
{
    return std::make_unique<LinuxEnvironment>();
}

std::unique_ptr<Shell> makeShell()
{
    return std::make_unique<LinuxShell>();
}

std::unique_ptr<Wmi> makeWmi()
{
    // An empty lab path leaves the devices under the first root, "/".
    return std::make_unique<LinuxWmi>(QStringLiteral("/"), LabRoot::path());
}

std::unique_ptr<Processes> makeProcesses()
{
    return std::make_unique<LinuxProcesses>();
}

std::unique_ptr<SerialPortMap> makeSerialPorts()
{
    const QString lab = LabRoot::path();
    return std::make_unique<SysfsSerialPortMap>(lab.isEmpty() ? QStringLiteral("/sys") : lab + QStringLiteral("/sys"));
}

} // namespace Backends
