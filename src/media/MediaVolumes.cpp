#include "media/MediaVolumes.h"
#include "media/DiskPartScripts.h"
#include "media/DriveSearch.h"
#include "media/PendriveDetection.h"
#include <QDir>
#include <QFile>
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include "state/TrvUtils.h"
#include <QEventLoop>
#include <QStorageInfo>
#include <QTimer>

namespace MediaVolumes {

QString labelParameters(const QString &root, const QString &label)
{
    return QStringLiteral(" /label: \"%1\" %2").arg(root, label);
}

bool SetLabel(TrvUtils &rv, const QString &root, const QString &label)
{
    return rv.ExecuteAndWait(DiskPartScripts::kProgram, labelParameters(root, label), rv.ExecPath, true) == 0;
}

qint64 FreeSpace(Wmi &wmi, const QString &drive)
{
    for (const WmiRow &r : wmi.query(QStringLiteral("SELECT Name,FreeSpace FROM Win32_LogicalDisk Where DriveType=2")))
        if (r.value(QStringLiteral("Name")).toString().compare(drive, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 free = r.value(QStringLiteral("FreeSpace")).toString().toLongLong(&ok);
            if (ok)
                return free;
        }
    const QStorageInfo info(drive);
    return info.isValid() ? info.bytesAvailable() : -1;
}

QString CurrentRoot(Wmi &wmi, const QString &workDir, const QString &drive)
{
    QFile offer(QDir(workDir).filePath(PendriveDetection::kOfferFile));
    if (!offer.open(QIODevice::ReadOnly))
        return drive;
    QString disk;
    for (const QByteArray &line : offer.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.size() >= 3 && f[0] == drive)
            disk = f[2];
    }
    if (disk.isEmpty())
        return drive;
    for (const WmiRow &r : wmi.query(DriveSearch::kQuery))
        if (r.value(QStringLiteral("DiskDevice")).toString() == disk
            && !r.value(QStringLiteral("FileSystem")).toString().isEmpty())
            return r.value(QStringLiteral("Name")).toString();
    return drive;
}

void Pause(int programMs)
{
    QEventLoop loop;
    QTimer::singleShot(Platform::clock().timerInterval(programMs), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace MediaVolumes
