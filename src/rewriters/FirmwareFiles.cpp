#include "rewriters/FirmwareFiles.h"
#include "transfers/FirmwareSearch.h"
#include "transfers/UrlOperations.h"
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
    if (name.isEmpty() || !QFileInfo(folder + name).isFile())
        return QString();
    return folder + name;
}
} // namespace

QString folderName(const QString &isoLink)
{
    QString name = UrlOperations::ExtractFileNameFromURL(isoLink);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(name.mid(dot));
    return name;
}

QString folder(const QString &isoDir, const QString &isoLink)
{
    return isoDir + folderName(isoLink) + QLatin1Char('/');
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
