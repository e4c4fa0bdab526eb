#pragma once
#include <QString>

// Rules on operating-system facts, kept apart from where the facts come from.
namespace SystemRules {

// WMI OSType of the Windows NT family.
constexpr int kOsTypeWinNT = 18;

// caption " - " width " bits" CR LF version " (" type ")"
QString osInfoText(const QString &caption, int addressWidth, const QString &version, const QString &osType);

// Windows 5.x (XP) and 6.0 (Vista) are older than Windows 7; every later
// version is not. A system that is not Windows has no such limit.
bool isWin7Plus(const QString &version, const QString &osType);

// The 64-bit system folder as a 32-bit program sees it.
QString win32Dir(const QString &windowsFolder, bool isWindows64);

// Fixed file version words to "major.minor.release.build".
QString versionText(quint32 mostSignificant, quint32 leastSignificant);

} // namespace SystemRules
