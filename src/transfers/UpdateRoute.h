#pragma once
#include <QString>
#include <QStringList>

class RunControl;
struct Installation;

// How a program update reaches this installation. A program installed by
// the system's package manager (under /usr) is never written by us: an
// update there is announced and left to the package manager. Anywhere else
// (a build tree, an unpacked folder) the updater installs it in place.
namespace UpdateRoute {

enum class Route { InPlaceUpdater, PackageManager };

// The route for the program at `executablePath` (symbolic links resolved by
// the caller or not: both /usr/bin/restovo and its target are under /usr).
Route forProgram(const QString &executablePath);

// "Uma nova versão do Restovo está disponível. Atualize pelo gerenciador de
// pacotes do sistema (apt)."
QString packageManagerNotice(const QString &manager = QStringLiteral("apt"));

// A packaged install has no local copy of the program package to compare,
// so the manifest's program digest always differs; it is announced once per
// digest the server publishes: when the program package is among those to
// fetch and its digest is not the one last announced.
bool shouldAnnounce(const QStringList &packagesToFetch, const QString &programDigest, const QString &lastAnnounced);

// The file in the update folder that keeps the last announced digest.
QString announcedDigestPath(const QString &updateFolder);

// After an update check found packages to fetch on a packaged install:
// shows the notice when it is due (and records it). The start goes on.
void announceForPackageManager(RunControl &run, const Installation &installation, const QStringList &fetchQueue);

} // namespace UpdateRoute
