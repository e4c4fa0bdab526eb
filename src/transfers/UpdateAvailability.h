#pragma once
#include <QString>

class RunControl;
struct Installation;
struct ProgramUpdates;

// The start-up question "is there an update to fetch?".
namespace UpdateAvailability {

// The manifest copy "restovo.dat" and the update folder of a working folder.
QString UpdateManifestPath(const QString &workDir);
QString UpdateDir(const QString &workDir);

// IsUpdateAvaliable: fetches the update manifest (once per run) into the
// working folder's "restovo.dat" and compares it with the local update
// packages; true when at least one must be fetched (then marked
// "HaveUpdate" there), leaving their names in updates.AfilaAtualizacao.
bool IsUpdateAvaliable(RunControl &run, const Installation &installation, ProgramUpdates &updates);

} // namespace UpdateAvailability
