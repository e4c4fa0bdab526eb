/*
 * Keeps one instance of each system service in a shared set of slots and hands out references to
 * them. An accessor fills its slot through get() on first use and returns the same object from
 * then on. The setters put another object in the slot, and reset() empties them all, so the next
 * access makes the system's own backend again.
 */
#include "platform/Platform.h"
#include "platform/Backends.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "platform/Shell.h"
#include "platform/Wmi.h"
#include "platform/linux/LabRoot.h"

namespace Platform {
namespace {
struct Services {
    std::unique_ptr<Registry> registry;
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Wmi> wmi;
    std::unique_ptr<Processes> processes;
    std::unique_ptr<SerialPortMap> serialPorts;
};
Services &services()
{
    // Made on the first call, so a service can be asked for or replaced before main() without
    // depending on the order of static initialization.
    static Services s;
    return s;
}
template <typename T, typename Make>
T &get(std::unique_ptr<T> &slot, Make make)
{
    // An empty slot is the only sign that a backend is needed, so passing a null pointer to a
    // setter brings back the default on next use.
    if (!slot)
        slot = make();
    return *slot;
}
} // namespace

Registry &registry()
{
    return get(services().registry, Backends::makeRegistry);
}
Environment &environment()
{
    return get(services().environment, Backends::makeEnvironment);
}
Clock &clock()
{
    // The lab's clock scale holds on every system.
    return get(services().clock, []() -> std::unique_ptr<Clock> {
        // Read only when the clock is made: a scale that changes later has no effect until the
        // slot is emptied. At exactly 1.0 the plain clock is used.
        const double scale = LabRoot::clockScale();
        if (scale != 1.0)
            return std::make_unique<ScaledClock>(scale);
        return std::make_unique<RealClock>();
    });
}
Shell &shell()
{
    return get(services().shell, Backends::makeShell);
}
Wmi &wmi()
{
    return get(services().wmi, Backends::makeWmi);
}
Processes &processes()
{
    return get(services().processes, Backends::makeProcesses);
}
SerialPortMap &serialPorts()
{
    return get(services().serialPorts, Backends::makeSerialPorts);
}

void setRegistry(std::unique_ptr<Registry> r)
{
    // The previous registry is destroyed here, so a reference obtained earlier from registry()
    // must not be used afterwards. The same holds for the other setters.
    services().registry = std::move(r);
}
void setEnvironment(std::unique_ptr<Environment> e)
{
    services().environment = std::move(e);
}
void setClock(std::unique_ptr<Clock> c)
{
    services().clock = std::move(c);
}
void setShell(std::unique_ptr<Shell> s)
{
    services().shell = std::move(s);
}
void setWmi(std::unique_ptr<Wmi> w)
{
    services().wmi = std::move(w);
}
void setProcesses(std::unique_ptr<Processes> p)
{
    services().processes = std::move(p);
}
void setSerialPorts(std::unique_ptr<SerialPortMap> m)
{
    services().serialPorts = std::move(m);
}
void reset()
{
    // Destroys every service held, which ends the life of all references handed out so far.
    services() = Services{};
}
} // namespace Platform
