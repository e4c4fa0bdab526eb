/*
 * Turns operating-system facts, all passed in as arguments, into display text, a folder path or a
 * yes/no answer. The functions keep no state and do not call each other, so they can be used in
 * any order.
 */
#include "state/SystemRules.h"
#include <QDir>
#include <QStringList>

namespace SystemRules {

QString osInfoText(const QString &caption, int addressWidth, const QString &version, const QString &osType)
{
    return caption + QStringLiteral(" - ") + QString::number(addressWidth) + QStringLiteral(" bits")
        + QStringLiteral("\r\n") + version + QStringLiteral(" (") + osType + QStringLiteral(")");
}

bool isWin7Plus(const QString &version, const QString &osType)
{
    bool typeOk = false;
    const int type = osType.toInt(&typeOk);
    // A type that is not a number does not end the check here; the version then decides.
    if (typeOk && type != kOsTypeWinNT)
        return true;
    const QStringList parts = version.split(QLatin1Char('.'));
    // Missing parts read as 0: "6" counts as 6.0 and gives false, while "6.1.7601" gives true.
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    if (major == 5)
        return false;
    if (major == 6 && minor == 0)
        return false;
    return true;
}

QString win32Dir(const QString &windowsFolder, bool isWindows64)
{
    // Qt's separator on every system, as the program's other folders.
    return windowsFolder + QLatin1Char('/') + (isWindows64 ? QStringLiteral("SysNative") : QStringLiteral("system32"))
        + QLatin1Char('/');
}

QString versionText(quint32 ms, quint32 ls)
{
    // Each word packs two 16-bit numbers, high half first: 0x000A0001 gives "10.1".
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

} // namespace SystemRules
