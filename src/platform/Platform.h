#pragma once
#include <memory>

class Registry;
class Environment;
class Clock;
class Shell;
class Wmi;

// The one way into the operating system. Linux backends are made on first
// use; tests replace any of them (see tests/support/TestPlatform.h).
namespace Platform {
Registry &registry();
Environment &environment();
Clock &clock();
Shell &shell();
Wmi &wmi();

void setRegistry(std::unique_ptr<Registry> r);
void setEnvironment(std::unique_ptr<Environment> e);
void setClock(std::unique_ptr<Clock> c);
void setShell(std::unique_ptr<Shell> s);
void setWmi(std::unique_ptr<Wmi> w);
// Back to the Linux backends.
void reset();
}
