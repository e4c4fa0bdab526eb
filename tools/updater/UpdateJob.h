#pragma once
#include "UpdaterOptions.h"
#include <QList>
#include <QString>
#include <QStringList>

// One run of the updater: check the packages against the manifest, wait for
// the program to end, install them, start the program again.
class UpdateJob {
public:
    enum ExitCode { Installed = 0, BadUsage = 1, ProgramStillRunning = 2, RestoredAfterFailure = 3 };

    explicit UpdateJob(UpdaterOptions options);
    int run();

    QString updateDir() const { return m_o.folder + QStringLiteral("update/"); }
    QString logPath() const { return updateDir() + QStringLiteral("updater.log"); }

private:
    // The target folder of a package: the program's for the program package,
    // the working folder for the others.
    QString targetOf(const QString &package) const;
    // Marked packages whose file matches the manifest; the others are deleted.
    QStringList verifiedPackages();
    void discard(const QStringList &packages);
    void startProgram();
    void log(const QString &text) const;

    UpdaterOptions m_o;
};
