#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Reading ZIP and RAR archives (libarchive). Extraction keeps the stored
// folders and never writes outside the target folder: absolute names, ".."
// and links are refused. It never fills the disk either: an entry is begun
// only when its declared size fits the free space with a margin, and stopped
// when it writes more than it declared (or, with no size declared, more
// than a sane multiple of the package bytes it came from). An extraction
// that fails or is cancelled removes what it wrote.
namespace Archive {

struct Entry {
    QString path; // stored name, '/' separated
    qint64 size = 0;
    bool isDirectory = false;
};

// The overall progress comes from the package's own bytes read so far, so
// nothing is read twice to total the entries first (a second decompression
// for a solid RAR). A report comes as each file begins, every few MiB within
// a file (and at the end of a large one), and once after the last entry,
// with every total.
struct Progress {
    QString entry; // entry being written
    qint64 entryDone = 0; // bytes of this entry written so far
    qint64 entrySize = 0;
    qint64 totalDone = 0; // bytes of all entries written so far
    qint64 totalSize = -1; // bytes of all entries: known at the last report, -1 before
    qint64 archiveDone = 0; // bytes of the package read so far
    qint64 archiveSize = 0; // the package's size
    int filesStarted = 0; // files begun so far (the current one included)
    bool finished = false; // the last report: everything is written
    // 0-100 for the whole package.
    int overallPercent() const;
};

// Return false to stop the extraction.
using ProgressFn = std::function<bool(const Progress &)>;

// Why an extraction stopped.
enum class Failure {
    None,
    Unreadable, // the package cannot be opened or read
    Write, // a file could not be written
    NoSpace, // an entry does not fit the free space (with the margin)
    Oversized, // an entry wrote more than it declared, or than any sane package gives
    Cancelled, // the progress callback stopped it
};

struct Limits {
    // Free space left on the target's disk after any entry.
    qint64 marginBytes = qint64(256) << 20;
    // An entry without a declared size may write this many bytes per
    // package byte it read (plus a first megabyte); deflate reaches about
    // 1030 at best, so only a crafted package goes past.
    qint64 maxRatio = 2048;
    // The free space to assume; -1: ask the disk (tests set it).
    qint64 availableBytes = -1;
    // The entries to write, by stored name; empty: all of them.
    std::function<bool(const QString &storedName)> wanted;
};

// Whether the result lists the files written or only counts them.
enum class Names { Counted, Listed };

struct Result {
    bool ok = false;
    Failure failure = Failure::None;
    QString error; // why it stopped, in words for the user; empty when ok
    int filesWritten = 0;
    // The files written, relative to the target, when asked for
    // (Names::Listed): a package of many files keeps no name per file else.
    QStringList written;
    QStringList refused; // entries refused as unsafe
};

// Lists the entries; an empty list and `error` set when the file cannot be read.
QList<Entry> entries(const QString &archivePath, QString *error = nullptr);

Result extract(const QString &archivePath, const QString &targetDir, const ProgressFn &progress = {},
    const Limits &limits = {}, Names names = Names::Counted);

// The stored name as a safe relative path, or empty when it must be refused.
QString safeRelativePath(const QString &storedName);

} // namespace Archive
