/*
 * Works out from a link where its package lies and which folder it unpacks into, without touching
 * the disk. For "Pack.ZIP" the file name keeps its case, the kind is Zip and the target is isoDir
 * + "pack/".
 */
#include "transfers/FirmwareUnpackPlan.h"
#include "platform/UrlFileName.h"
#include "transfers/UrlOperations.h"
#include <QFileInfo>

FirmwareUnpackPlan FirmwareUnpackPlan::make(const QString &isoDir, const QString &isoLink)
{
    FirmwareUnpackPlan p;
    const QString name = UrlOperations::ExtractFileNameFromURL(isoLink);
    if (!IsSafeChildName(name)) {
        p.refused = true;
        return p;
    }
    p.FirmwareFilename = isoDir + name;
    p.diretorioExtrair = isoDir;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    p.extencao = dot >= 0 ? name.mid(dot).toLower() : QString();
    QString suffix;
    if (p.extencao == QLatin1String(".zip")) {
        p.kind = Zip;
        suffix = QStringLiteral(".zip");
    } else if (p.extencao == QLatin1String(".rar")) {
        p.kind = Rar;
        suffix = QStringLiteral(".rar");
    }
    if (p.kind != None) {
        p.NomeSemExtencao = name.toLower().remove(suffix, Qt::CaseInsensitive);
        // The shortened name needs its own check: "...zip" is an acceptable file name but leaves
        // "..", the parent folder. Resetting the plan drops the paths already filled in.
        if (!IsSafeChildName(p.NomeSemExtencao)) {
            p = FirmwareUnpackPlan{};
            p.refused = true;
            return p;
        }
        p.diretorioExtrair += p.NomeSemExtencao + QLatin1Char('/');
    }
    return p;
}
