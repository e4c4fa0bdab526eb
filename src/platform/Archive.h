#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Reading ZIP and RAR archives (libarchive). Extraction keeps the stored
// folders and never writes outside the target folder: absolute names, ".."
// and links are refused.
namespace Archive {

struct Entry {
    QString path; // stored name, '/' separated
    qint64 size = 0;
    bool isDirectory = false;
};

struct Progress {
    QString entry;        // entry being written
    qint64 entryDone = 0; // bytes of this entry written so far
    qint64 entrySize = 0;
    qint64 totalDone = 0; // bytes of all entries written so far
    qint64 totalSize = 0;
};

// Return false to stop the extraction.
using ProgressFn = std::function<bool(const Progress &)>;

struct Result {
    bool ok = false;
    QString error;           // why it stopped, empty when ok
    QStringList written;     // files written, relative to the target
    QStringList refused;     // entries refused as unsafe
};

// Lists the entries; an empty list and `error` set when the file cannot be read.
QList<Entry> entries(const QString &archivePath, QString *error = nullptr);

Result extract(const QString &archivePath, const QString &targetDir, const ProgressFn &progress = {});

// The stored name as a safe relative path, or empty when it must be refused.
QString safeRelativePath(const QString &storedName);

} // namespace Archive
