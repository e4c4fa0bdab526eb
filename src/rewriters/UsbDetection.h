#pragma once
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include <QString>
#include <QStringList>
#include <optional>

// Whether a device of a chip family is attached in its download mode, read
// from the present plug-and-play devices (Win32_PnPEntity). Every call makes
// a fresh query; nothing is cached.
namespace UsbDetection {

enum class DeviceTest {
    None,
    Mtk, // IsmtkConected
    Allwinner, // IsAllwinnerConnected
    Spreadtrum, // IsSpreadsTrumconnected
    Qualcomm, // IsQualcommConected
    Intel, // IsIntelConnected
    Rockchip, // Verify_BurnModeRockchip
    AnyBel, // IsAnyBelconnected
};

// The value in single quotes, inner single quotes doubled (WQL text value).
QString wqlQuoted(const QString &value);

// The query each test runs.
QString query(DeviceTest test);
// The markers an identifier test looks for (empty for the Rockchip test,
// which takes any row of its query).
QStringList markers(DeviceTest test);
// The test's name as the program calls it ("IsmtkConected"), for log lines.
QString name(DeviceTest test);

// Runs a test; DeviceTest::None reports no device.
//
// Identifier tests: each row's DeviceID is read (upper-cased first for the
// Allwinner test) and the test is true when an identifier holds one of the
// markers; exact case for all but the any-device test. Each identifier is
// tested on its own, so the end of one and the start of the next never
// spell a marker together; a row without a readable DeviceID is passed
// over, and the rows after it still count. A query that fails answers no
// rows, so it reports no device.
bool run(DeviceTest test, Wmi &wmi = Platform::wmi());
// The same, with a failed query told apart: nullopt when the device list
// could not be read (neither present nor absent).
std::optional<bool> tryRun(DeviceTest test, Wmi &wmi = Platform::wmi());

inline bool IsmtkConected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Mtk, wmi);
}
inline bool IsAllwinnerConnected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Allwinner, wmi);
}
inline bool IsSpreadsTrumconnected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Spreadtrum, wmi);
}
inline bool IsQualcommConected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Qualcomm, wmi);
}
inline bool IsIntelConnected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Intel, wmi);
}
inline bool Verify_BurnModeRockchip(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::Rockchip, wmi);
}
inline bool IsAnyBelconnected(Wmi &wmi = Platform::wmi())
{
    return run(DeviceTest::AnyBel, wmi);
}

} // namespace UsbDetection
