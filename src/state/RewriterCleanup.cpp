/*
 * Builds the argument text: "adb.exe" gives "/T /F /IM adb.exe".
 */
#include "state/RewriterCleanup.h"

namespace RewriterCleanup {
QString taskKillParameters(const QString &imageName)
{
    return QStringLiteral("/T /F /IM ") + imageName;
}
} // namespace RewriterCleanup
