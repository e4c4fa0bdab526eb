#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The updater's command line:
//   updater [--pid N] [--folder DIR] [--program FILE] [--timeout SECONDS]
// --pid: the program to wait for; --folder: the working folder (default:
// the updater's own folder); --program: the program to install and start
// again (default: "restovo" in the working folder); --timeout: how long to
// wait for the program to end (default 120 s).
struct UpdaterOptions {
    qint64 pid = 0;
    QString folder; // with a trailing '/'
    QString program;
    int timeoutSeconds = 120;

    // nullopt and `error` set for an unknown option or a bad value.
    static std::optional<UpdaterOptions> parse(const QStringList &arguments, const QString &ownFolder, QString *error);
};
