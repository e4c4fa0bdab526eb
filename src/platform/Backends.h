#pragma once
#include <memory>

class Registry;
class Environment;
class Shell;
class Wmi;
class Processes;
class SerialPortMap;

// The system's own backends, made on first use by Platform. Each system's
// folder (linux/, windows/) defines these; the build compiles one of them.
namespace Backends {
std::unique_ptr<Registry> makeRegistry();
std::unique_ptr<Environment> makeEnvironment();
std::unique_ptr<Shell> makeShell();
std::unique_ptr<Wmi> makeWmi();
std::unique_ptr<Processes> makeProcesses();
std::unique_ptr<SerialPortMap> makeSerialPorts();
} // namespace Backends
