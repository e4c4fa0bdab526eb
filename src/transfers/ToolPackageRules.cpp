#include "transfers/ToolPackageRules.h"
#include "platform/UrlFileName.h"

namespace ToolPackageRules {

namespace {
struct Package {
    int burnMode;
    const char *name;
    bool altServer;
};
// clang-format off
constexpr Package Packages[] = {
    {0,  "rvrgallwinner",        false},
    {1,  "rvrgrockchip",         false},
    {2,  "rvrgmtkold",           false},
    {4,  "rvrgintelold",         false},
    {6,  "rvrgspreadstrumnewv1", true},
    {7,  "rvrgmtkv2",            true},
    {8,  "rvrgintel",            false},
    {9,  "rvrqualcommv2",        true},
    {11, "rvrgallwinner",        true},
    {12, "rvrgspreadstrumnewV2", true},
    {13, "rvrgmtk2017",          true},
    {14, "rvrgspreadstrumnewv1", true},
    {16, "rvrgmtk1952",          true},
};
// clang-format on
const Package *find(int burnMode)
{
    for (const Package &p : Packages)
        if (p.burnMode == burnMode)
            return &p;
    return nullptr;
}
} // namespace

QString packageBaseName(int burnMode)
{
    const Package *p = find(burnMode);
    return p ? QString::fromLatin1(p->name) : QString();
}

QString downloadName(int burnMode, bool isWindows64, const QString &current)
{
    const Package *p = find(burnMode);
    QString name = p ? QString::fromLatin1(p->name) : current;
    if (burnMode == 4)
        name += isWindows64 ? QStringLiteral("64") : QStringLiteral("32");
    return name + QStringLiteral(".zip");
}

bool usesAltServer(int burnMode, const QString &codigo, const QStringList &altModels)
{
    const Package *p = find(burnMode);
    if (p && p->altServer)
        return true;
    return !codigo.isEmpty() && altModels.contains(codigo);
}

bool skipsSizeProbe(int burnMode)
{
    return burnMode == 11;
}

QString requestAddress(const QString &url)
{
    QString a = url;
    a.replace(QLatin1Char(' '), QStringLiteral("%20"));
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return a.toLower();
}

bool isSafeFileName(const QString &name)
{
    return IsSafeChildName(name);
}

bool hasHttpScheme(const QString &url)
{
    const QString l = url.trimmed().toLower();
    return l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"));
}

} // namespace ToolPackageRules
