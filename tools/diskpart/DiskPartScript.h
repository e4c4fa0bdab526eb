#pragma once
#include <QList>
#include <QString>

// One command of a diskpart script, in the small set the program writes.
struct DiskPartCommand {
    enum Kind { SelectVolume, Clean, CreatePartition, Format, Rescan, Active, AssignLetter, Unknown };
    Kind kind = Unknown;
    QString volume; // SelectVolume, AssignLetter: the rest of the line
    qint64 sizeMb = 0; // CreatePartition: 0 for the whole disk
    QString fileSystem; // Format: "fat32" or "ntfs"
    QString text; // the line as written
};

// Parses a script's text (CR LF or LF lines; blanks around words ignored).
QList<DiskPartCommand> parseDiskPartScript(const QString &text);
