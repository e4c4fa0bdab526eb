/*
 * Labels, measures and locates the removable drives of the media flows, and waits without freezing
 * the window. The drive lookups query WMI anew instead of keeping results, so an answer holds only
 * for the moment of the call. CurrentRoot also depends on the offer file in the working folder, so
 * a search that writes it has to come first.
 */
#include "media/MediaVolumes.h"
#include "media/DiskPartScripts.h"
#include "media/DriveOffer.h"
#include "media/DriveSearch.h"
#include "media/PendriveDetection.h"
#include <QDir>
#include <QFile>
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include "state/Installation.h"
#include "state/RunControl.h"
#include <QEventLoop>
#include <QStorageInfo>
#include <QTimer>

namespace MediaVolumes {

QString labelParameters(const QString &root, const QString &label)
{
    return QStringLiteral(" /label: \"%1\" %2").arg(root, label);
}

bool SetLabel(RunControl &run, const Installation &installation, const QString &root, const QString &label)
{
    return run.ExecuteAndWait(DiskPartScripts::kProgram, labelParameters(root, label), installation.ExecPath, true)
        == 0;
}

qint64 FreeSpace(Wmi &wmi, const QString &drive)
{
    for (const WmiRow &r : wmi.query(QStringLiteral("SELECT Name,FreeSpace FROM Win32_LogicalDisk Where DriveType=2")))
        if (r.value(QStringLiteral("Name")).toString().compare(drive, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // The ok flag tells a full drive, which reads as 0, from a missing or unreadable
            // value, which would read as 0 too. In the second case the loop goes on, and the file
            // system is asked after it.
            const qint64 free = r.value(QStringLiteral("FreeSpace")).toString().toLongLong(&ok);
            if (ok)
                return free;
        }
    const QStorageInfo info(drive);
    return info.isValid() ? info.bytesAvailable() : -1;
}

QString CurrentRoot(Wmi &wmi, const QString &workDir, const QString &drive)
{
    if (drive.trimmed().isEmpty())
        return {};
    QFile offer(QDir(workDir).filePath(PendriveDetection::kOfferFile));
    if (!offer.open(QIODevice::ReadOnly))
        return {};
    bool offered = false;
    QString disk;
    for (const QByteArray &line : offer.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (!f.isEmpty() && DriveOffer::sameName(f[0], drive)) {
            offered = true;
            // Field 2 is the disk, after name and identity; value() gives an empty string on a
            // shorter line instead of reading out of range. If a name stands on several lines, the
            // last one decides.
            disk = f.value(2);
        }
    }
    if (!offered)
        return {};
    // the removable volume with a file system that is on the offered disk now
    // (or, where drives are not known by their disk, the offered name itself)
    for (const WmiRow &r : wmi.query(DriveSearch::kQuery)) {
        if (r.value(QStringLiteral("FileSystem")).toString().isEmpty())
            continue;
        const QString name = r.value(QStringLiteral("Name")).toString();
        // With a disk on record the drive's name no longer counts: a stick offered as E: and now
        // mounted as F: on the same disk gives F:. The first volume that fits is returned.
        if (disk.isEmpty() ? DriveOffer::sameName(name, drive)
                           : r.value(QStringLiteral("DiskDevice")).toString() == disk && !name.isEmpty())
            return name;
    }
    return {};
}

bool IsRemovableVolume(Wmi &wmi, const QString &drive)
{
    if (drive.trimmed().isEmpty())
        return false;
    for (const WmiRow &r : wmi.query(DriveSearch::kQuery))
        if (!r.value(QStringLiteral("FileSystem")).toString().isEmpty()
            && DriveOffer::sameName(r.value(QStringLiteral("Name")).toString(), drive))
            return true;
    return false;
}

void Pause(int programMs)
{
    QEventLoop loop;
    // The quit is delivered only by a running event loop, so even a zero interval cannot fire
    // before exec() and leave the wait hanging. User input is handled during the wait, so callers
    // may be entered again.
    QTimer::singleShot(Platform::clock().timerInterval(programMs), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace MediaVolumes
