#pragma once
#include "catalogue/BurnModeProfile.h"
#include <QString>
#include <optional>

// The decisions of the driver installation, apart from the screen.
namespace DriverInstallRules {

// The installation runs before a rewrite when the drivers are not marked
// installed, unless the burn mode's profile says it needs none (the media).
bool needsInstallation(bool alreadyInstalled, const BurnModeProfile::Row &p);

// A path in double quotes for a one-line batch file; nullopt when it holds
// a character that cannot be quoted safely there (", %, line breaks).
std::optional<QString> quotedPath(const QString &path);

// systemFolder/certutil.exe -addstore "TrustedPublisher" "certificate"
std::optional<QString> certificateCommand(const QString &systemFolder, const QString &certificatePath);
// systemFolder/pnputil.exe -a "package.inf"
std::optional<QString> driverPackageCommand(const QString &systemFolder, const QString &infPath);
// The driver installer of systems older than Windows 7.
QString legacyInstaller(bool isWindows64);

// Bar value after the package of index i (from 0) of n has been installed:
// 102 - round((n - i) / n * 100), halves rounded up, kept within 0..100.
int barValue(int i, int n);

} // namespace DriverInstallRules
