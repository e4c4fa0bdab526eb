#include "platform/Archive.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <memory>

namespace Archive {
namespace {

struct ReaderDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

Reader openReader(const QString &path, QString *error)
{
    Reader a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_all(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK) {
        if (error)
            *error = QString::fromLocal8Bit(archive_error_string(a.get()));
        return nullptr;
    }
    return a;
}

QString entryName(archive_entry *e)
{
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(archive_entry_pathname(e));
}

bool isDirectoryEntry(archive_entry *e)
{
    return archive_entry_filetype(e) == AE_IFDIR || entryName(e).endsWith(QLatin1Char('/'));
}

// Is `path` (after resolving links) the folder `root` (canonical) or below it?
bool insideFolder(const QString &root, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty())
        return false;
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

// Is any existing part of `rel` below `target` a symbolic link?
bool linkOnTheWay(const QDir &target, const QString &rel)
{
    QString prefix;
    for (const QString &part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('/') + part;
        if (QFileInfo(target.filePath(prefix)).isSymLink())
            return true;
    }
    return false;
}

} // namespace

QString safeRelativePath(const QString &storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return {};
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

QList<Entry> entries(const QString &archivePath, QString *error)
{
    QList<Entry> list;
    Reader a = openReader(archivePath, error);
    if (!a)
        return list;
    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        list.append({entryName(e), archive_entry_size(e), isDirectoryEntry(e)});
        archive_read_data_skip(a.get());
    }
    if (r != ARCHIVE_EOF && error)
        *error = QString::fromLocal8Bit(archive_error_string(a.get()));
    return list;
}

int Progress::overallPercent() const
{
    if (finished)
        return 100;
    if (archiveSize <= 0)
        return 0;
    return static_cast<int>(std::clamp<qint64>(archiveDone * 100 / archiveSize, 0, 99));
}

Result extract(const QString &archivePath, const QString &targetDir, const ProgressFn &progress)
{
    Result result;
    Reader a = openReader(archivePath, &result.error);
    if (!a)
        return result;
    const QDir target(targetDir);
    target.mkpath(QStringLiteral("."));
    const QString targetRoot = QFileInfo(targetDir).canonicalFilePath();
    QSet<QString> checkedFolders;
    Progress p;
    p.archiveSize = QFileInfo(archivePath).size();

    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const QString stored = entryName(e);
        const QString rel = safeRelativePath(stored);
        const auto type = archive_entry_filetype(e);
        const bool isLink = type == AE_IFLNK || archive_entry_hardlink(e) != nullptr;
        if (rel.isEmpty() || isLink || (type != AE_IFREG && type != AE_IFDIR && type != 0)) {
            if (!rel.isEmpty() || !stored.isEmpty())
                result.refused << stored;
            continue;
        }
        const QString dest = target.filePath(rel);
        // A link already on disk (a folder on the way or the file itself)
        // must not lead the write out of the target. Folders already checked
        // are remembered, so a package of many files is not slowed down.
        const bool isDir = isDirectoryEntry(e);
        const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
        const QString folder = isDir ? rel : (slash < 0 ? QString() : rel.left(slash));
        if (!folder.isEmpty() && !checkedFolders.contains(folder)) {
            if (linkOnTheWay(target, folder)) {
                result.refused << stored;
                continue;
            }
            target.mkpath(folder);
            if (!insideFolder(targetRoot, target.filePath(folder))) {
                result.refused << stored;
                continue;
            }
            checkedFolders.insert(folder);
        }
        if (isDir)
            continue;
        if (QFileInfo(dest).isSymLink()) {
            result.refused << stored;
            continue;
        }
        // Unbuffered: libarchive hands its own blocks over, written as they come.
        QFile out(dest);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            result.error = QStringLiteral("Não foi possível gravar %1").arg(dest);
            return result;
        }
        p.entry = rel;
        p.entryDone = 0;
        p.entrySize = archive_entry_size(e);
        ++p.filesStarted;
        p.archiveDone = archive_filter_bytes(a.get(), -1);
        if (progress && !progress(p)) {
            result.error = QStringLiteral("cancelado");
            return result;
        }
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 end = 0; // of the data written so far
        int n;
        while ((n = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK || n == ARCHIVE_WARN) {
            // A gap before the block (a sparse entry) reads as zeros.
            if ((offset != end && !out.seek(offset))
                || out.write(static_cast<const char *>(block), static_cast<qint64>(size))
                    != static_cast<qint64>(size)) {
                result.error = QStringLiteral("Não foi possível gravar %1").arg(dest);
                return result;
            }
            end = offset + static_cast<qint64>(size);
            p.totalDone += end - p.entryDone;
            p.entryDone = end;
            p.archiveDone = archive_filter_bytes(a.get(), -1);
            if (progress && !progress(p)) {
                result.error = QStringLiteral("cancelado");
                return result;
            }
        }
        if (n != ARCHIVE_EOF) {
            result.error = QString::fromLocal8Bit(archive_error_string(a.get()));
            out.close();
            QFile::remove(dest);
            return result;
        }
        // A hole at the end of a sparse entry.
        if (p.entrySize > end && !out.resize(p.entrySize)) {
            result.error = QStringLiteral("Não foi possível gravar %1").arg(dest);
            return result;
        }
        out.close();
        // Tool packages carry executables: keep the owner's execute bit.
        if (archive_entry_perm(e) & 0100)
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        result.written << rel;
    }
    if (r != ARCHIVE_EOF) {
        result.error = QString::fromLocal8Bit(archive_error_string(a.get()));
        return result;
    }
    result.ok = true;
    if (progress) {
        p.totalSize = p.totalDone;
        p.archiveDone = p.archiveSize;
        p.finished = true;
        progress(p);
    }
    return result;
}

} // namespace Archive
