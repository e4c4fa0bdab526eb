#pragma once
#include <QString>
#include <QStringList>

class UpdateManifest;

// What the update screen does around its downloads: the addresses to
// fetch, the check of what arrived, and the start of the updater.
namespace UpdateHandOver {

// The update server's base address + every package marked "HaveUpdate", in
// the fixed order.
QStringList packageUrls(const UpdateManifest &manifest, const QString &serverBase);

struct Verification {
    QStringList verified; // marked packages whose file matches the manifest digest
    QStringList removed; // marked packages whose file did not match (deleted)
    QStringList missing; // marked packages with no file
};

// Checks every marked package in the update folder against the manifest
// digest (exact text). A file that does not match is deleted at once so it
// is never installed, and the next start fetches it again.
Verification verifyDownloaded(const QString &updateFolder, const UpdateManifest &manifest);

// The updater is started only when something verified is waiting for it.
bool shouldStartUpdater(const Verification &v);

// The updater lives beside the program ("updater", "updater.exe" on Windows).
QString updaterPath(const QString &programPath);

// --pid <this process> --folder <working folder> --program <program>
QStringList updaterArguments(qint64 pid, const QString &workingFolder, const QString &programPath);

} // namespace UpdateHandOver
