/*
 * Turns option and value pairs into settings with absolute paths. Defaults are filled in after the
 * loop, folder before program, because the default program path is built on the finished folder.
 */
#include "UpdaterOptions.h"
#include <QDir>

std::optional<UpdaterOptions> UpdaterOptions::parse(
    const QStringList &arguments, const QString &ownFolder, QString *error)
{
    UpdaterOptions o;
    auto fail = [error](const QString &why) -> std::optional<UpdaterOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &opt = arguments.at(i);
        static const QStringList known{QStringLiteral("--pid"), QStringLiteral("--folder"), QStringLiteral("--program"),
            QStringLiteral("--timeout")};
        if (!known.contains(opt))
            return fail(QStringLiteral("unknown option ") + opt);
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("missing value for ") + opt);
        // Takes the next argument whatever it looks like: "--folder --pid" sets the folder to
        // "--pid".
        const QString value = arguments.at(++i);
        bool ok = true;
        if (opt == QLatin1String("--pid"))
            o.pid = value.toLongLong(&ok);
        else if (opt == QLatin1String("--folder"))
            o.folder = value;
        else if (opt == QLatin1String("--program"))
            o.program = value;
        else
            o.timeoutSeconds = value.toInt(&ok);
        // Checked after each pair, so the message names the offending option. "--pid 12x" fails
        // through ok, while 0 is accepted for both numbers.
        if (!ok || value.isEmpty() || o.pid < 0 || o.timeoutSeconds < 0)
            return fail(QStringLiteral("bad value for ") + opt + QStringLiteral(": ") + value);
    }
    if (o.folder.isEmpty())
        o.folder = ownFolder;
    // cleanPath drops a trailing slash, so "/opt/app" and "/opt/app/" both end up as "/opt/app/".
    o.folder = QDir::cleanPath(QDir(o.folder).absolutePath()) + QLatin1Char('/');
#ifdef Q_OS_WIN
    const QString programName = QStringLiteral("restovo.exe");
#else
    const QString programName = QStringLiteral("restovo");
#endif
    if (o.program.isEmpty())
        o.program = o.folder + programName;
    // A relative --program is resolved against the current directory, not against --folder.
    o.program = QDir::cleanPath(QDir(o.program).absolutePath());
    return o;
}
