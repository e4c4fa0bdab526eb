/*
 * Builds the argument strings of the two Intel tools from folders whose letter case may differ
 * from the disk. Each path is resolved first and quoted last, and one path that cannot be quoted
 * makes the whole result nullopt, so callers never get a partial command.
 */
#include "rewriters/intel/IntelCommand.h"
#include "platform/CaseBlindPath.h"
#include "rewriters/RewriterCommandLine.h"
#include <QDir>

namespace IntelCommand {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QStringList &partitionImages()
{
    static const QStringList images{QStringLiteral("boot.fls"), QStringLiteral("cache.fls"), QStringLiteral("misc.fls"),
        QStringLiteral("mobilevisor.fls"), QStringLiteral("mvconfig_smp_64bit_bypass.fls"),
        QStringLiteral("psi_flash_tablet.fls"), QStringLiteral("recovery.fls"), QStringLiteral("secvm.fls"),
        QStringLiteral("slb.fls"), QStringLiteral("splash_img.fls"), QStringLiteral("system.fls"),
        QStringLiteral("ucode_patch.fls"), QStringLiteral("userdata.fls")};
    return images;
}

std::optional<QString> downloadToolArguments(const QString &unpackFolder)
{
    const QString folder = CaseBlindPath::resolveIgnoringCase(unpackFolder);
    QStringList quoted;
    for (const QString &image : partitionImages()) {
        // The folder is resolved once above; this second lookup settles the case of the file name.
        const auto q =
            RewriterCommandLine::quotedPath(CaseBlindPath::resolveIgnoringCase(CaseBlindPath::join(folder, image)));
        if (!q)
            return std::nullopt;
        quoted << *q;
    }
    // The leading blank lets regravaLine append the result straight to the program name.
    return QStringLiteral(" -c USB1 --erase-mode=2 ") + quoted.join(QLatin1Char(' '));
}

std::optional<QString> cflasherArguments(const QString &rewriterParam, const QString &firmwareFolder)
{
    // The separator is added before quoting, so it belongs to the quoted path.
    const auto q = RewriterCommandLine::quotedPath(
        CaseBlindPath::withTrailingSeparator(CaseBlindPath::resolveIgnoringCase(firmwareFolder)));
    if (!q)
        return std::nullopt;
    return rewriterParam + QLatin1Char(' ') + *q + QLatin1Char(' ');
}

} // namespace IntelCommand
