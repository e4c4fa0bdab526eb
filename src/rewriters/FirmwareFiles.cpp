/*
 * Finds the firmware folder and the files in it that the flows need, giving an empty string when a
 * search fails. The scatter file and the download agent share one two-step search, first for the
 * folder and then for the name inside it, while the image comes from a single search.
 */
#include "rewriters/FirmwareFiles.h"
#include "transfers/FirmwareSearch.h"
#include "platform/CaseBlindPath.h"
#include "platform/UrlFileName.h"
#include <QFileInfo>

namespace FirmwareFiles {

namespace {
// The first matching file of the folder of the last match below `root`.
QString firstInLastFolder(const QString &root, const QString &pattern)
{
    if (root.isEmpty())
        return QString();
    const QString folder = FirmwareSearch::LocateFirmwareDeepDir(root, pattern);
    if (folder.isEmpty())
        return QString();
    const QString name = FirmwareSearch::localizaArquivos(folder, pattern);
    const QString path = CaseBlindPath::join(folder, name);
    // A folder whose name fits the pattern is refused too, so callers get a path to a regular file
    // or nothing.
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return path;
}
} // namespace

QString folderName(const QString &isoLink)
{
    return SafeFolderNameFromUrlText(isoLink);
}

QString folder(const QString &isoDir, const QString &isoLink)
{
    return SafeFolderPathFromUrlText(isoDir, isoLink);
}

QString scatterFile(const QString &firmwareFolder)
{
    return firstInLastFolder(firmwareFolder, QStringLiteral("mt*.txt"));
}

QString allwinnerImage(const QString &isoDirPath)
{
    return FirmwareSearch::LocateFirmwareDeepDirReturnFull(isoDirPath, QStringLiteral("*.img"), QString());
}

QString secureDownloadAgent(const QString &unpackFolder)
{
    return firstInLastFolder(unpackFolder, QStringLiteral("DA_SWSEC*.*"));
}

} // namespace FirmwareFiles
