#pragma once
#include <memory>

class Registry;
class Environment;
class Clock;
class Shell;
class Wmi;
class Processes;
class SerialPortMap;

// The one way into the operating system. The system's own backends (see
// Backends.h) are made on first use; tests replace any of them (see
// tests/support/TestPlatform.h).
namespace Platform {
Registry &registry();
Environment &environment();
Clock &clock();
Shell &shell();
Wmi &wmi();
Processes &processes();
SerialPortMap &serialPorts();

void setRegistry(std::unique_ptr<Registry> r);
void setEnvironment(std::unique_ptr<Environment> e);
void setClock(std::unique_ptr<Clock> c);
void setShell(std::unique_ptr<Shell> s);
void setWmi(std::unique_ptr<Wmi> w);
void setProcesses(std::unique_ptr<Processes> p);
void setSerialPorts(std::unique_ptr<SerialPortMap> m);
// Back to the system's own backends.
void reset();
} // namespace Platform
