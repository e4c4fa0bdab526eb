#pragma once
#include "platform/Wmi.h"
#include <QList>
#include <QString>

// The removable drives a media flow offers, as the drive confirmation lists
// them: the name the flow works with, and what a person knows the drive by.
namespace DriveOffer {

struct Drive {
    QString name; // as the search gives it: "D:" on Windows, the mount point (or device) on Linux
    QString description; // what the choice list shows
};

// "7,5 GB": decimal gigabytes with one decimal, as file managers show sizes.
QString sizeText(qint64 bytes);

// Label, size, maker and model, and device of a removable drive's row, as
// far as they are known: "PENDRIVE – 7,5 GB – SanDisk Cruzer – /dev/sdb1".
QString describe(const WmiRow &row);

// The drives of the search's rows. On Windows the letter itself is shown,
// as the drive confirmation has always listed it.
QList<Drive> fromRows(const QList<WmiRow> &rows);

// The same drive name: letters ignore case on Windows; paths are exact.
bool sameName(const QString &a, const QString &b);

// Whether `text` names one of the offered drives; an empty text never does.
bool isOffered(const QList<Drive> &offered, const QString &text);

} // namespace DriveOffer
