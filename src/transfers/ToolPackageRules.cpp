/*
 * Pure decisions on a burn mode row and plain texts, without state or input and output, so the
 * functions can be called in any order.
 */
#include "transfers/ToolPackageRules.h"
#include "platform/UrlFileName.h"

namespace ToolPackageRules {

QString packageBaseName(const BurnModeProfile::Row &p)
{
    return p.package ? QString::fromLatin1(p.package) : QString();
}

QString downloadName(const BurnModeProfile::Row &p, bool isWindows64, const QString &current)
{
    // With package "abc" built per width on 64-bit Windows the result is "abc64.zip"; without the
    // width flag it is "abc.zip".
    QString name = p.package ? QString::fromLatin1(p.package) : current;
    if (p.packageByWidth)
        name += isWindows64 ? QStringLiteral("64") : QStringLiteral("32");
    return name + QStringLiteral(".zip");
}

bool usesAltServer(const BurnModeProfile::Row &p, const QString &codigo, const QStringList &altModels)
{
    if (p.altServer)
        return true;
    // An empty code is ruled out first, so an empty entry in the configured list cannot match a
    // product without one.
    return !codigo.isEmpty() && altModels.contains(codigo);
}

bool skipsSizeProbe(const BurnModeProfile::Row &p)
{
    return !p.probesPackageSize;
}

QString requestAddress(const QString &url)
{
    // For example, "Tools\My Pack.ZIP" becomes "tools/my%20pack.zip".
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
    // Blanks at the ends and letter case are ignored for the test only; the caller's text keeps
    // them.
    const QString l = url.trimmed().toLower();
    return l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"));
}

} // namespace ToolPackageRules
