/*
 * Finds the *.pac file for the downloader in two ways that share topLevelName(): deepSearch()
 * first picks a folder from the whole tree, while topLevelPath() stays in the given one.
 */
#include "rewriters/spreadtrum/SpreadtrumPackage.h"
#include "platform/CaseBlindPath.h"
#include "transfers/FirmwareSearch.h"
#include <QDir>
#include <QFileInfo>

namespace SpreadtrumPackage {

namespace {
const QString kPattern = QStringLiteral("*.pac");
}

QString deepSearch(const QString &firmwareFolder)
{
    if (firmwareFolder.isEmpty())
        return QString();
    const QString folder = FirmwareSearch::LocateFirmwareDeepDir(firmwareFolder, kPattern);
    if (folder.isEmpty())
        return QString();
    // The folder is listed afresh by name, so with a.pac and b.pac in it the result is a.pac,
    // whichever one the deep search met last.
    const QString name = topLevelName(folder);
    return name.isEmpty() ? QString() : CaseBlindPath::join(folder, name);
}

QString topLevelName(const QString &firmwareFolder)
{
    if (firmwareFolder.isEmpty())
        return QString();
    const QFileInfoList files =
        QDir(CaseBlindPath::resolveIgnoringCase(firmwareFolder)).entryInfoList(QDir::Files, QDir::Name);
    // The length test drops a file named just ".pac", which has nothing before the extension.
    for (const QFileInfo &f : files)
        if (f.fileName().size() > 4 && FirmwareSearch::matchesWildcard(kPattern, f.fileName()))
            return f.fileName();
    return QString();
}

QString topLevelPath(const QString &firmwareFolder)
{
    const QString folder = CaseBlindPath::resolveIgnoringCase(firmwareFolder);
    const QString name = topLevelName(folder);
    return name.isEmpty() ? folder : CaseBlindPath::join(folder, name);
}

} // namespace SpreadtrumPackage
