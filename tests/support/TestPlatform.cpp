/*
 * Makes the fakes, hands each to Platform and keeps a raw pointer through which a test can steer
 * it. Platform takes ownership, so the pointers must not be used once Platform::reset() has run.
 * All paths lie under the temporary folder, and the environment comes early because the settings
 * path is read back from it.
 */
#include "TestPlatform.h"
#include "state/AppLifetime.h"
#include "platform/Platform.h"
#include <QDir>
#include <QSettings>

TestPlatform::TestPlatform()
{
    auto reg = std::make_unique<MemoryRegistry>();
    // Taken before the move, which leaves the unique_ptr null; the other fakes follow the same
    // pattern.
    registry = reg.get();
    Platform::setRegistry(std::move(reg));
    auto env = std::make_unique<FakeEnvironment>(dir.path() + QStringLiteral("/bel-restovo/"));
    environment = env.get();
    environment->variables.insert(QStringLiteral("TEMP"), dir.path() + QStringLiteral("/temp"));
    environment->variables.insert(QStringLiteral("RESTOVO_SETTINGS"), dir.path() + QStringLiteral("/restovo.ini"));
    environment->folders.insert(0x0024, dir.path() + QStringLiteral("/windows"));
    environment->folders.insert(0x0028, dir.path() + QStringLiteral("/home"));
    Platform::setEnvironment(std::move(env));
    // Nothing listens on the discard port: telemetry fails at once.
    QSettings settings(environment->variables.value(QStringLiteral("RESTOVO_SETTINGS")), QSettings::IniFormat);
    // The QSettings object is local, so its values are written to the ini file at the latest when
    // the constructor ends.
    settings.setValue(QStringLiteral("telemetry/host"), QStringLiteral("http://127.0.0.1:9"));
    // The main window asks no update server unless a test says so.
    settings.setValue(QStringLiteral("updates/checkAtStart"), false);
    auto clk = std::make_unique<ManualClock>();
    clock = clk.get();
    Platform::setClock(std::move(clk));
    auto sh = std::make_unique<RecordingShell>();
    shell = sh.get();
    Platform::setShell(std::move(sh));
    auto w = std::make_unique<FakeWmi>();
    wmi = w.get();
    // A default machine with one row per class, so that code asking for the system finds an
    // answer; a test can set other rows through wmi.
    wmi->setRows(QStringLiteral("CIM_OperatingSystem"),
        {WmiRow{{QStringLiteral("Caption"), QStringLiteral("Microsoft Windows 10 Pro")}, {QStringLiteral("OSType"), 18},
            {QStringLiteral("Version"), QStringLiteral("10.0.19045")}}});
    wmi->setRows(QStringLiteral("Win32_Processor"),
        {WmiRow{
            {QStringLiteral("AddressWidth"), 64}, {QStringLiteral("Name"), QStringLiteral("Intel(R) Core(TM) i5")}}});
    Platform::setWmi(std::move(w));
    auto procs = std::make_unique<FakeProcesses>();
    processes = procs.get();
    Platform::setProcesses(std::move(procs));
    auto ports = std::make_unique<FakeSerialPortMap>();
    serialPorts = ports.get();
    Platform::setSerialPorts(std::move(ports));
    QDir().mkpath(workingFolder());
    // Reset here and in the destructor, so that the state of one test does not pass to the next.
    AppLifetime::resetForTests();
    AppLifetime::setQuitsApplication(false);
}

TestPlatform::~TestPlatform()
{
    // This body runs before dir is destroyed, so the temporary folder still exists while the
    // services are reset.
    Platform::reset();
    AppLifetime::resetForTests();
}

QString TestPlatform::workingFolder() const
{
    return environment->workingFolder();
}
