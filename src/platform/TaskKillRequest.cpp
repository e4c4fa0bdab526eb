/*
 * Reads a taskkill command line strictly: an unknown option or a stray word rejects the whole
 * request, so nothing is ended on a half-understood command.
 */
#include "platform/TaskKillRequest.h"

std::optional<TaskKillRequest> TaskKillRequest::parse(const QStringList &arguments)
{
    TaskKillRequest r;
    // "/IM" takes the following argument as its value and steps over it, whatever it looks like; a
    // repeated "/IM" keeps the last name.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        if (a.size() < 2 || (a[0] != QLatin1Char('/') && a[0] != QLatin1Char('-')))
            return std::nullopt;
        const QString option = a.mid(1).toUpper();
        if (option == QLatin1String("T"))
            r.tree = true;
        else if (option == QLatin1String("F"))
            r.force = true;
        else if (option == QLatin1String("IM") && i + 1 < arguments.size())
            r.imageName = arguments[++i];
        else
            return std::nullopt;
    }
    if (r.imageName.isEmpty())
        return std::nullopt;
    return r;
}

bool TaskKillRequest::isTaskKill(const QString &fileName)
{
    // Cutting at both separators turns "C:\Windows\taskkill.exe" into "taskkill.exe" on every
    // system.
    QString base = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    return base.compare(QLatin1String("taskkill"), Qt::CaseInsensitive) == 0
        || base.compare(QLatin1String("taskkill.exe"), Qt::CaseInsensitive) == 0;
}
