/*
 * Builds the captions of the update screen and normalizes the address of a package.
 */
#include "transfers/UpdateScreenTexts.h"

namespace UpdateScreenTexts {

QString etapaInicial(int packages)
{
    return QStringLiteral("Etapa 0/") + QString::number(packages);
}

QString etapa(int fetched, int packages)
{
    return QStringLiteral("Etapa: %1/%2").arg(fetched).arg(packages);
}

QString progressoItem(qint64 progress)
{
    // Values outside 0 to 100 are shown as the nearest end, so 130 reads as 100%.
    if (progress >= 100)
        return QStringLiteral("Progresso: 100%");
    if (progress <= 0)
        return QStringLiteral("Progresso: 0%");
    return QStringLiteral("Progresso: %1% ").arg(progress);
}

QString tamanho(const QString &sizeText)
{
    return QStringLiteral("Tamanho: ") + sizeText;
}

QString packageAddress(const QString &entry)
{
    QString s = entry;
    s.replace(QLatin1Char(' '), QStringLiteral("%20"));
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Lowers the whole entry, host and path alike, so the server must offer its files under
    // lower-case names.
    return s.toLower();
}

} // namespace UpdateScreenTexts
