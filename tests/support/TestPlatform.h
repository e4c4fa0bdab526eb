#pragma once
#include "FakeEnvironment.h"
#include "FakeProcesses.h"
#include "FakeSerialPortMap.h"
#include "FakeWmi.h"
#include "RecordingShell.h"
#include "platform/Clock.h"
#include "platform/MemoryRegistry.h"
#include <QTemporaryDir>

// Installs test doubles for every platform service for the lifetime of the
// object, with a fresh temporary working folder; restores the real ones after.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform &) = delete;
    TestPlatform &operator=(const TestPlatform &) = delete;

    // The working folder, with a trailing '/'.
    QString workingFolder() const;

    QTemporaryDir dir;
    MemoryRegistry *registry;
    FakeEnvironment *environment;
    ManualClock *clock;
    RecordingShell *shell;
    FakeWmi *wmi;
    FakeProcesses *processes;
    FakeSerialPortMap *serialPorts;
};
