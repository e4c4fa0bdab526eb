/*
 * Carries out an update from waiting to restart. run() first waits for the program to end, then
 * keeps the packages that match the manifest, hands them to PackageInstaller and starts the
 * program, except when the wait times out. Packages, log, staging and backup share the update
 * folder, whose path is made by plain concatenation, so m_o.folder must end in '/'.
 */
#include "UpdateJob.h"
#include "PackageInstaller.h"
#include "ProgramWait.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "transfers/UpdateHandOver.h"
#include "transfers/UpdateManifest.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

UpdateJob::UpdateJob(UpdaterOptions options) : m_o(std::move(options)) { }

void UpdateJob::log(const QString &text) const
{
    // Logging comes first in run(), so the folder may not exist yet. The file is opened and closed
    // for each line.
    QDir().mkpath(updateDir());
    QFile f(logPath());
    if (f.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&f) << Platform::clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << "  -  " << text
                        << '\n';
}

QString UpdateJob::targetOf(const QString &package) const
{
    // The program package is recognised by being first in packageNames(), so the order of that
    // list matters. With program /opt/app/restovo and folder /data/, it goes to /opt/app and the
    // others to /data/.
    if (package == UpdateManifest::packageNames().first())
        return QFileInfo(m_o.program).absolutePath();
    return m_o.folder;
}

QStringList UpdateJob::verifiedPackages()
{
    const auto manifest = UpdateManifest::load(m_o.folder + UpdateManifest::localFileName());
    if (!manifest) {
        log(QStringLiteral("sem manifesto: nada a instalar"));
        return {};
    }
    const UpdateHandOver::Verification v = UpdateHandOver::verifyDownloaded(updateDir(), *manifest);
    for (const QString &name : v.removed)
        log(name + QStringLiteral(": resumo MD5 diferente do manifesto, removido"));
    for (const QString &name : v.missing)
        log(name + QStringLiteral(": não baixado"));
    return v.verified;
}

void UpdateJob::discard(const QStringList &packages)
{
    // Not installed: removed so that the next start fetches them again.
    for (const QString &name : packages)
        QFile::remove(updateDir() + name);
}

void UpdateJob::startProgram()
{
    if (Platform::shell().startDetached(m_o.program, {}))
        log(QStringLiteral("programa iniciado: ") + m_o.program);
    else
        log(QStringLiteral("programa não iniciado: ") + m_o.program);
}

int UpdateJob::run()
{
    log(QStringLiteral("início; pasta ") + m_o.folder + QStringLiteral(", programa ") + m_o.program);
    log(QStringLiteral("aguardando o fim do programa (pid ") + QString::number(m_o.pid) + QLatin1Char(')'));
    // Widened before multiplying: 3000000 seconds would give 3000000000 ms, more than a 32-bit int
    // holds.
    if (!ProgramWait::untilEnded(
            Platform::processes(), Platform::clock(), m_o.pid, qint64(m_o.timeoutSeconds) * 1000)) {
        log(QStringLiteral("o programa (pid ") + QString::number(m_o.pid)
            + QStringLiteral(") não terminou; nada instalado"));
        // Nothing has been verified at this point, so the names to discard come from the
        // manifest's marked packages. The program is not started, as it is still running.
        const auto manifest = UpdateManifest::load(m_o.folder + UpdateManifest::localFileName());
        if (manifest)
            discard(manifest->markedPackages());
        return ProgramStillRunning;
    }
    const QStringList packages = verifiedPackages();
    if (packages.isEmpty()) {
        log(QStringLiteral("nenhum pacote verificado"));
        // The program has ended by now, so it must be started even with nothing to install. This
        // case also returns Installed.
        startProgram();
        return Installed;
    }
    QList<PackageInstaller::Package> list;
    for (const QString &name : packages)
        list.append({name, updateDir() + name, targetOf(name)});
    PackageInstaller installer(updateDir() + QStringLiteral("staging/"), updateDir() + QStringLiteral("backup/"),
        [this](const QString &t) { log(t); });
    // Compared as plain text with the target paths. It can match because the program package's
    // target folder is derived from this same path.
    installer.executables << m_o.program;
    const bool ok = installer.install(list);
    if (ok)
        log(QStringLiteral("instalados: ") + packages.join(QStringLiteral(", ")));
    else {
        log(QStringLiteral("instalação desfeita: ") + installer.error());
        discard(packages);
    }
    // Reached after success and failure alike; on failure install() has already run its restore
    // step where files had been moved.
    startProgram();
    return ok ? Installed : RestoredAfterFailure;
}
