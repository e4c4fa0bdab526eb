/*
 * Decides whether drivers need installing, builds the quoted certutil and pnputil command lines,
 * picks the older installer's file name and computes a bar value. These are free functions without
 * shared state. Both command builders go through command(), which gives nullopt as soon as the
 * program or the file path cannot be quoted, so a caller gets a whole line or none.
 */
#include "transfers/DriverInstallRules.h"
#include <algorithm>

namespace DriverInstallRules {

bool needsInstallation(bool alreadyInstalled, const BurnModeProfile::Row &p)
{
    if (alreadyInstalled)
        return false;
    return p.installsDrivers;
}

std::optional<QString> quotedPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    for (QChar c : path)
        if (c == QLatin1Char('"') || c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return std::nullopt;
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// `middle` is inserted verbatim, so it has to bring its own blanks on both sides. `program` is a
// folder and a file name simply joined, so systemFolder must end with a separator.
static std::optional<QString> command(const QString &program, const QString &middle, const QString &path)
{
    const auto prog = quotedPath(program);
    const auto file = quotedPath(path);
    if (!prog || !file)
        return std::nullopt;
    return *prog + middle + *file;
}

std::optional<QString> certificateCommand(const QString &systemFolder, const QString &certificatePath)
{
    return command(systemFolder + QStringLiteral("certutil.exe"), QStringLiteral(" -addstore \"TrustedPublisher\" "),
        certificatePath);
}

std::optional<QString> driverPackageCommand(const QString &systemFolder, const QString &infPath)
{
    return command(systemFolder + QStringLiteral("pnputil.exe"), QStringLiteral(" -a "), infPath);
}

QString legacyInstaller(bool isWindows64)
{
    return isWindows64 ? QStringLiteral("dpinst64.exe") : QStringLiteral("dpinst.exe");
}

int barValue(int i, int n)
{
    if (n <= 0)
        return 0;
    // round((n - i) * 100 / n) in integers, halves up
    const int percent = ((n - i) * 200 + n) / (2 * n);
    // For n = 3 the percentages 100, 67 and 33 give 2, 35 and 69. The clamp matters at i = n,
    // where 102 - 0 would pass 100.
    return std::clamp(102 - percent, 0, 100);
}

} // namespace DriverInstallRules
