#include "media/PendriveDetection.h"
#include <QDir>
#include <QSaveFile>

namespace PendriveDetection {

bool writeOffer(const QString &workDir, const QList<WmiRow> &rows)
{
    QByteArray text;
    for (const WmiRow &r : rows) {
        const QString line = r.value(QStringLiteral("Name")).toString() + QLatin1Char('\t')
            + r.value(QStringLiteral("DiskIdentity")).toString() + QLatin1Char('\t')
            + r.value(QStringLiteral("DiskDevice")).toString();
        text += line.toUtf8() + '\n';
    }
    QSaveFile f(QDir(workDir).filePath(kOfferFile));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    return f.commit();
}

bool DetectaPendriveWin10(const Deps &d)
{
    d.setUltimaAcao(Texts::Telemetria);
    d.setStatus(Texts::Telemetria);
    d.setLog(Texts::LogDeteccao);
    DriveSearch::Found f = DriveSearch::run(*d.wmi, DriveSearch::kWin10MinimumGiB);
    if (f.media.isEmpty() && f.sawDamaged && d.msgPadrao(Texts::Recuperar, true)) {
        f.media = f.damaged;
        f.mediaRows = f.damagedRows;
    }
    if (f.media.isEmpty()) {
        d.setProtocolo(QStringLiteral("00"), QStringLiteral("005"));
        d.msgPadrao(Texts::Minimo8gb, false);
        return false;
    }
    if (!d.workDir.isEmpty())
        writeOffer(d.workDir, f.mediaRows);
    if (f.media.size() > 1)
        d.msgPadrao(Texts::VariasUnidades, false);
    d.fillCombo(f.media);
    return true;
}

bool DetectaPendriveTelas(const Deps &d)
{
    const DriveSearch::Found f = DriveSearch::run(*d.wmi, DriveSearch::kTelasMinimumGiB);
    if (f.media.isEmpty()) {
        d.setProtocolo(QStringLiteral("00"), QStringLiteral("017"));
        return false;
    }
    d.fillCombo(f.media);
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
