#include "rewriters/spreadtrum/SpreadtrumPackage.h"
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
    const QString name = topLevelName(folder);
    return name.isEmpty() ? QString() : folder + name;
}

QString topLevelName(const QString &firmwareFolder)
{
    if (firmwareFolder.isEmpty())
        return QString();
    const QFileInfoList files = QDir(firmwareFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : files)
        if (f.fileName().size() > 4 && FirmwareSearch::matchesWildcard(kPattern, f.fileName()))
            return f.fileName();
    return QString();
}

} // namespace SpreadtrumPackage
