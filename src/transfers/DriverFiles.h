#pragma once
#include <QString>
#include <QStringList>

// Finding the files of the driver folder.
namespace DriverFiles {

// Every file matching the wildcard (letter case ignored, "*.inf") in the
// folder and all its subfolders: a folder's own files first, by name, then
// each subfolder in name order. Links to folders are not followed.
QStringList find(const QString &folder, const QString &wildcard);

} // namespace DriverFiles
