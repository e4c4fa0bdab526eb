/*
 * Covers both ends of a package download: it turns the manifest's marks into addresses, later
 * sorts the files that arrived into verified, removed and missing, and builds the updater's path
 * and arguments. The same marks drive both steps, so the manifest must still hold them when the
 * files are checked.
 */
#include "transfers/UpdateHandOver.h"
#include "transfers/UpdateCheck.h"
#include "transfers/UpdateManifest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UpdateHandOver {

QStringList packageUrls(const UpdateManifest &manifest, const QString &serverBase)
{
    QStringList out;
    // Nothing is put between base and name, so the base must bring its own closing slash.
    for (const QString &name : manifest.markedPackages())
        out << serverBase + name;
    return out;
}

Verification verifyDownloaded(const QString &updateFolder, const UpdateManifest &manifest)
{
    Verification v;
    for (const QString &name : manifest.markedPackages()) {
        const QString path = QDir(updateFolder).filePath(name);
        const auto digest = UpdateCheck::packageDigest(path);
        // An empty digest means no file, so there is nothing to delete; nullopt is an unreadable
        // file and goes on to the removal below.
        if (digest && digest->isEmpty()) {
            v.missing << name;
            continue;
        }
        const QString expected = manifest.digest(name);
        // A marked package with no digest in the manifest never verifies, so its file is removed.
        if (digest && !expected.isEmpty() && digest->compare(expected, Qt::CaseInsensitive) == 0) {
            v.verified << name;
            continue;
        }
        QFile::remove(path);
        v.removed << name;
    }
    return v;
}

bool shouldStartUpdater(const Verification &v)
{
    // One verified package is enough, even when others are missing or were removed.
    return !v.verified.isEmpty();
}

QString updaterPath(const QString &programPath)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("updater.exe");
#else
    const QString name = QStringLiteral("updater");
#endif
    return QFileInfo(programPath).dir().filePath(name);
}

QStringList updaterArguments(qint64 pid, const QString &workingFolder, const QString &programPath)
{
    return {QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--folder"), workingFolder,
        QStringLiteral("--program"), programPath};
}

} // namespace UpdateHandOver
