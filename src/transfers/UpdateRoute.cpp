/*
 * Chooses between updating in place and leaving the update to the package manager, and in the
 * second case shows a notice once per published program digest. The last announced digest is kept
 * in a small file in the update folder and compared at the next check. The manifest is read from
 * the working folder, so the update check must have stored it there before.
 */
#include "transfers/UpdateRoute.h"
#include "state/Installation.h"
#include "state/RunControl.h"
#include "transfers/UpdateAvailability.h"
#include "transfers/UpdateManifest.h"
#include <QDebug>
#include <QDir>
#include <QFile>

namespace UpdateRoute {

Route forProgram(const QString &executablePath)
{
    // An empty or relative path cannot be placed under /usr, so it takes the in-place route.
    if (executablePath.isEmpty() || !QDir::isAbsolutePath(executablePath))
        return Route::InPlaceUpdater;
    // Cleaning resolves ".." first: "/usr/../opt/x" becomes "/opt/x" and is not taken for a
    // packaged program. The slash after "usr" keeps a folder such as "/usrdata" out.
    const QString path = QDir::cleanPath(executablePath);
    return path.startsWith(QLatin1String("/usr/")) ? Route::PackageManager : Route::InPlaceUpdater;
}

QString packageManagerNotice(const QString &manager)
{
    return QStringLiteral("Uma nova versão do Restovo está disponível. Atualize pelo gerenciador de pacotes do "
                          "sistema (")
        + manager + QStringLiteral(").");
}

bool shouldAnnounce(const QStringList &packagesToFetch, const QString &programDigest, const QString &lastAnnounced)
{
    // The first name in the fixed list is the program's own package; changes to the others alone
    // are not announced.
    const QString program = UpdateManifest::packageNames().constFirst();
    if (!packagesToFetch.contains(program) || programDigest.trimmed().isEmpty())
        return false;
    return programDigest.trimmed().compare(lastAnnounced.trimmed(), Qt::CaseInsensitive) != 0;
}

QString announcedDigestPath(const QString &updateFolder)
{
    return QDir(updateFolder).filePath(UpdateManifest::packageNames().constFirst() + QStringLiteral(".anunciado"));
}

void announceForPackageManager(RunControl &run, const Installation &installation, const QStringList &fetchQueue)
{
    const auto manifest = UpdateManifest::load(UpdateAvailability::UpdateManifestPath(installation.ExecPath));
    if (!manifest)
        return;
    const QString digest = manifest->digest(UpdateManifest::packageNames().constFirst());
    const QString recordPath = announcedDigestPath(UpdateAvailability::UpdateDir(installation.ExecPath));
    // Stays empty when there is no record yet, which differs from any real digest, so the first
    // notice is due.
    QString last;
    if (QFile f(recordPath); f.open(QIODevice::ReadOnly))
        last = QString::fromUtf8(f.readAll());
    if (!shouldAnnounce(fetchQueue, digest, last))
        return;
    // The folder may not exist yet, and opening the record would not create it.
    QDir().mkpath(UpdateAvailability::UpdateDir(installation.ExecPath));
    QFile record(recordPath);
    // A record that cannot be written is only logged; the notice still appears, and is due again
    // at the next check.
    if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate) || record.write(digest.trimmed().toUtf8()) < 0)
        qWarning().noquote() << "aviso de atualização não registrado em" << recordPath;
    record.close();
    run.MsgPadrao(packageManagerNotice(), false);
}

} // namespace UpdateRoute
