/*
 * Walks adb's output from the end and lets the first line with text decide, so with several
 * devices listed only the last one counts; readState feeds a file through the same test.
 */
#include "adb/AdbListing.h"
#include <QFile>

namespace AdbListing {

State stateOfLines(const QStringList &lines)
{
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        // Trimming also drops the carriage return that Windows line ends leave after the split.
        const QString line = it->trimmed();
        if (line.isEmpty())
            continue;
        if (line.contains(QLatin1String("device")) && !line.contains(QLatin1String("attached")))
            return Pronto;
        if (line.contains(QLatin1String("offline")) || line.contains(QLatin1String("unauthorized")))
            return NaoAutorizado;
        return Nenhum;
    }
    return Nenhum;
}

State readState(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return Nenhum;
    return stateOfLines(QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n')));
}

} // namespace AdbListing
