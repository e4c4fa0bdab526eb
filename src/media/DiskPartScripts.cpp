/*
 * Composes the text of four diskpart scripts, listed in working order: wipe, partition, format
 * with letter, and letter once more. Nothing is run here; the caller writes fileBytes to disk and
 * starts the program.
 */
#include "media/DiskPartScripts.h"

namespace DiskPartScripts {

QList<Script> build(const QString &letter, bool fixedPartition, bool ntfs)
{
    // Repeated in each script because every diskpart run starts with nothing selected. For letter
    // "E" the first file reads "SELECT VOLUME E", then "CLEAN", which wipes the whole disk behind
    // that volume.
    const QString select = QStringLiteral("SELECT VOLUME ") + letter;
    const QString assign = QStringLiteral("ASSIGN LETTER ") + letter;
    return {
        {QStringLiteral("DiskPartRest1.txt"), {select, QStringLiteral("CLEAN")}, 15000},
        {QStringLiteral("DiskPartRest2.txt"),
            {select,
                fixedPartition ? QStringLiteral("CREATE PARTITION PRIMARY SIZE=6600")
                               : QStringLiteral("CREATE PARTITION PRIMARY")},
            15000},
        {QStringLiteral("DiskPartRest3.txt"),
            {select, ntfs ? QStringLiteral(" FORMAT FS=NTFS QUICK") : QStringLiteral(" FORMAT FS=FAT32 QUICK"),
                QStringLiteral("RESCAN"), QStringLiteral("RESCAN"), QStringLiteral("RESCAN"), QStringLiteral("ACTIVE"),
                assign},
            15000},
        {QStringLiteral("DiskPartRest4.txt"), {select, assign}, 5000},
    };
}

QByteArray fileBytes(const Script &script)
{
    QByteArray out;
    // The last line gets its CR LF too, so the final command is a complete line.
    for (const QString &line : script.lines)
        out += line.toLocal8Bit() + "\r\n";
    return out;
}

} // namespace DiskPartScripts
