#pragma once
#include <QString>
#include <functional>

// The media package on disk and how it reaches the pendrive.
namespace MediaPackage {

// ISODir + the file name of the package link.
QString path(const QString &isoDir, const QString &isoLink);
// The lower-cased extension is ".zip".
bool isZip(const QString &packagePath);
// The lower-cased extension is ".zip" or ".rar" (the display media unpack these).
bool isArchive(const QString &packagePath);

struct CopyResult {
    bool ok = false;
    bool keptNewer = false; // the drive already held a newer file of that name
    QString error;
};

// Copies one file into a folder under its own name, as the shell's copy
// with "the newer file wins": a newer file already there stays. Fails when
// `freeBytes` (what the drive has left; negative when unknown) cannot hold
// it, or when writing fails; a partial file is never left behind.
CopyResult copyNewerWins(const QString &source, const QString &folder, qint64 freeBytes);

} // namespace MediaPackage
