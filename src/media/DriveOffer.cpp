/*
 * Turns the rows of a drive search into choices for a list and later tells whether a text names
 * one of them. Both sides depend on Name being carried over unchanged.
 */
#include "media/DriveOffer.h"
#include <QLocale>

namespace DriveOffer {

QString sizeText(qint64 bytes)
{
    // A fixed locale gives the decimal comma whatever the system's language. For 8004304896 bytes
    // the result is "8,0 GB", and for 512000000 it is "512 MB".
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    if (bytes >= 1000LL * 1000 * 1000)
        return pt.toString(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
    return pt.toString(double(bytes) / 1e6, 'f', 0) + QStringLiteral(" MB");
}

QString describe(const WmiRow &row)
{
    QStringList parts;
    const QString label = row.value(QStringLiteral("VolumeName")).toString().trimmed();
    parts << (label.isEmpty() ? QStringLiteral("Pendrive sem nome") : label);
    bool ok = false;
    const qint64 size = row.value(QStringLiteral("Size")).toString().toLongLong(&ok);
    // A missing, unreadable or zero size is left out of the description instead of being shown as
    // zero.
    if (ok && size > 0)
        parts << sizeText(size);
    const QString model = row.value(QStringLiteral("DiskModel")).toString().simplified();
    if (!model.isEmpty())
        parts << model;
    const QString device = row.value(QStringLiteral("VolumeDevice")).toString();
    // Without a device the drive's name closes the text, which helps to tell apart two drives with
    // equal labels.
    parts << (device.isEmpty() ? row.value(QStringLiteral("Name")).toString() : device);
    return parts.join(QStringLiteral(" – "));
}

QList<Drive> fromRows(const QList<WmiRow> &rows)
{
    QList<Drive> out;
    for (const WmiRow &r : rows) {
        const QString name = r.value(QStringLiteral("Name")).toString();
#ifdef Q_OS_WIN
        out << Drive{name, name};
#else
        out << Drive{name, describe(r)};
#endif
    }
    return out;
}

bool sameName(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

bool isOffered(const QList<Drive> &offered, const QString &text)
{
    // Trimming serves only this test. The comparison below uses the text as given, so " D:" does
    // not match "D:".
    if (text.trimmed().isEmpty())
        return false;
    for (const Drive &d : offered)
        if (sameName(d.name, text))
            return true;
    return false;
}

} // namespace DriveOffer
