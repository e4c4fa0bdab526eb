/*
 * Decides whether a usable pendrive is plugged in and keeps the offer file in step with the
 * answer. Both flow checks search with their own minimum size, then either fill the combo or
 * record a protocol error. The Windows check writes the offer from the same rows that fill the
 * combo, while the display check removes it. The two size probes only search and touch neither
 * file nor screen.
 */
#include "media/PendriveDetection.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace PendriveDetection {

bool writeOffer(const QString &workDir, const QList<WmiRow> &rows)
{
    QByteArray text;
    for (const WmiRow &r : rows) {
        // The field order is a contract with MediaVolumes::CurrentRoot, which takes the name from
        // field 0 and the disk from field 2.
        const QString line = r.value(QStringLiteral("Name")).toString() + QLatin1Char('\t')
            + r.value(QStringLiteral("DiskIdentity")).toString() + QLatin1Char('\t')
            + r.value(QStringLiteral("DiskDevice")).toString();
        text += line.toUtf8() + '\n';
    }
    QSaveFile f(QDir(workDir).filePath(kOfferFile));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    // A failed write makes commit() return false as well, so this one result covers both. On
    // failure QSaveFile leaves the previous file in place, which is why the caller then removes
    // the offer.
    return f.commit();
}

bool removeOffer(const QString &workDir)
{
    const QString path = QDir(workDir).filePath(kOfferFile);
    return !QFile::exists(path) || QFile::remove(path);
}

QStringList offeredNames(const QString &workDir)
{
    QFile f(QDir(workDir).filePath(kOfferFile));
    QStringList names;
    if (!f.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).section(QLatin1Char('\t'), 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool DetectaPendriveWin10(const Deps &d)
{
    d.setUltimaAcao(Texts::Telemetria);
    d.setStatus(Texts::Telemetria);
    d.setLog(Texts::LogDeteccao);
    DriveSearch::Found f = DriveSearch::run(*d.wmi, DriveSearch::kWin10MinimumGiB);
    // The order of the conditions matters: the user is asked about recovery only when no sound
    // drive was found and a damaged one was seen. Next to a sound drive, a damaged one is not
    // offered.
    if (f.media.isEmpty() && f.sawDamaged && d.msgPadrao(Texts::Recuperar, true)) {
        f.media = f.damaged;
        // The rows have to be replaced together with the media, since the offer file and the combo
        // are both built from the rows.
        f.mediaRows = f.damagedRows;
    }
    if (f.media.isEmpty()) {
        if (!d.workDir.isEmpty())
            removeOffer(d.workDir);
        d.setProtocolo(QStringLiteral("00"), QStringLiteral("005"));
        d.msgPadrao(Texts::Minimo8gb, false);
        return false;
    }
    // the preparation erases only what this search offered: without the
    // offer written, nothing may be prepared (and an older one must not stay)
    if (!d.workDir.isEmpty() && !writeOffer(d.workDir, f.mediaRows)) {
        removeOffer(d.workDir);
        d.setProtocolo(QStringLiteral("00"), QStringLiteral("005"));
        d.setLog(QStringLiteral("Lista de pendrives não gravada em ") + d.workDir);
        d.msgPadrao(Texts::OfertaNaoGravada.arg(kOfferFile, QDir::toNativeSeparators(d.workDir)), false);
        return false;
    }
    if (f.media.size() > 1)
        d.msgPadrao(Texts::VariasUnidades, false);
    // The combo is filled only after the offer is on disk, so with a working folder set, the
    // drives shown for choice are those the offer lists.
    d.fillCombo(DriveOffer::fromRows(f.mediaRows));
    return true;
}

bool DetectaPendriveTelas(const Deps &d)
{
    // display media never erase a drive: no offer of this search may stand
    if (!d.workDir.isEmpty())
        removeOffer(d.workDir);
    const DriveSearch::Found f = DriveSearch::run(*d.wmi, DriveSearch::kTelasMinimumGiB);
    if (f.media.isEmpty()) {
        d.setProtocolo(QStringLiteral("00"), QStringLiteral("017"));
        return false;
    }
    d.fillCombo(DriveOffer::fromRows(f.mediaRows));
    return true;
}

bool DetectaPendriver816gb(Wmi &wmi)
{
    return !DriveSearch::run(wmi, DriveSearch::k8GbProbeMinimumGiB).media.isEmpty();
}

bool IsUsb16gbPlus(Wmi &wmi)
{
    return !DriveSearch::run(wmi, DriveSearch::k16GbProbeMinimumGiB).media.isEmpty();
}

} // namespace PendriveDetection
