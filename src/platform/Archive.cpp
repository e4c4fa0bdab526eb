#include "platform/Archive.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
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

Result extract(const QString &archivePath, const QString &targetDir, const ProgressFn &progress, const Limits &limits)
{
    Result result;
    Reader a = openReader(archivePath, &result.error);
    if (!a) {
        result.failure = Failure::Unreadable;
        return result;
    }
    const QDir target(targetDir);
    // What this extraction creates, so a failure leaves nothing of it behind.
    QStringList createdFolders;
    auto makeFolder = [&](const QString &rel) {
        QStringList missing;
        for (QString f = rel; !f.isEmpty() && f != QLatin1String(".") && !target.exists(f);) {
            missing.prepend(f);
            const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
            f = slash < 0 ? QString() : f.left(slash);
        }
        target.mkpath(rel);
        for (const QString &m : missing)
            if (target.exists(m))
                createdFolders << m;
    };
    const bool targetExisted = target.exists();
    target.mkpath(QStringLiteral("."));
    const QString targetRoot = QFileInfo(targetDir).canonicalFilePath();
    QSet<QString> checkedFolders;
    Progress p;
    p.archiveSize = QFileInfo(archivePath).size();
    auto available = [&]() -> qint64 {
        if (limits.availableBytes >= 0)
            return limits.availableBytes - p.totalDone;
        const QStorageInfo disk(targetRoot);
        return disk.isValid() ? disk.bytesAvailable() : -1;
    };
    // The reserve is for the disk the system lives on; a small drive (a
    // pendrive made for this package) keeps a share of its size instead.
    qint64 margin = limits.marginBytes;
    if (limits.availableBytes < 0) {
        const QStorageInfo disk(targetRoot);
        if (disk.isValid() && disk.bytesTotal() > 0)
            margin = std::min(margin, disk.bytesTotal() / 64);
    }
    QString partial; // the file being written, relative to the target
    auto fail = [&](Failure why, const QString &text) {
        result.ok = false;
        result.failure = why;
        result.error = text;
        if (!partial.isEmpty())
            QFile::remove(target.filePath(partial));
        for (const QString &f : std::as_const(result.written))
            QFile::remove(target.filePath(f));
        result.written.clear();
        std::sort(createdFolders.begin(), createdFolders.end(),
            [](const QString &x, const QString &y) { return x.size() > y.size(); });
        for (const QString &f : std::as_const(createdFolders))
            target.rmdir(f);
        if (!targetExisted)
            QDir().rmdir(targetDir);
        return result;
    };
    auto noSpace = [&](const QString &rel, qint64 need, qint64 freeBytes) {
        return fail(Failure::NoSpace,
            QStringLiteral("Espaço em disco insuficiente para descompactar o pacote: \"%1\" precisa de %2 MB, há "
                           "%3 MB livres e o disco deve manter %4 MB de reserva. Nada foi extraído; libere espaço e "
                           "tente novamente.")
                .arg(rel)
                .arg(need >> 20)
                .arg(std::max<qint64>(0, freeBytes) >> 20)
                .arg(margin >> 20));
    };
    auto oversized = [&](const QString &rel) {
        return fail(Failure::Oversized,
            QStringLiteral("O pacote está danificado: o conteúdo de \"%1\" é maior do que o pacote declara. A "
                           "descompactação foi interrompida e os arquivos extraídos foram apagados.")
                .arg(rel));
    };

    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const QString stored = entryName(e);
        if (limits.wanted && !limits.wanted(stored))
            continue;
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
            makeFolder(folder);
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
        // The declared size must fit before a byte is written.
        const bool declared = archive_entry_size_is_set(e) != 0;
        const qint64 declaredSize = declared ? std::max<qint64>(0, archive_entry_size(e)) : -1;
        if (declared) {
            const qint64 freeBytes = available();
            if (freeBytes >= 0 && declaredSize > freeBytes - margin)
                return noSpace(rel, declaredSize, freeBytes);
        }
        // Unbuffered: libarchive hands its own blocks over, written as they come.
        QFile out(dest);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
        partial = rel;
        p.entry = rel;
        p.entryDone = 0;
        p.entrySize = declared ? declaredSize : 0;
        ++p.filesStarted;
        p.archiveDone = archive_filter_bytes(a.get(), -1);
        const qint64 readAtStart = p.archiveDone;
        qint64 spaceCheckedAt = 0;
        if (progress && !progress(p))
            return fail(Failure::Cancelled, QStringLiteral("cancelado"));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 end = 0; // of the data written so far
        int n;
        while ((n = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK || n == ARCHIVE_WARN) {
            const qint64 blockEnd = offset + static_cast<qint64>(size);
            p.archiveDone = archive_filter_bytes(a.get(), -1);
            if (declared && blockEnd > declaredSize)
                return oversized(rel);
            if (!declared) {
                if (blockEnd > (1 << 20) + limits.maxRatio * std::max<qint64>(1, p.archiveDone - readAtStart))
                    return oversized(rel);
                // Nothing says how large it grows: the free space is watched as it does.
                if (blockEnd - spaceCheckedAt >= (qint64(16) << 20)) {
                    spaceCheckedAt = blockEnd;
                    const qint64 freeBytes = available();
                    if (freeBytes >= 0 && freeBytes < margin)
                        return noSpace(rel, blockEnd, freeBytes);
                }
            }
            // A gap before the block (a sparse entry) reads as zeros.
            if ((offset != end && !out.seek(offset))
                || out.write(static_cast<const char *>(block), static_cast<qint64>(size)) != static_cast<qint64>(size))
                return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
            end = blockEnd;
            p.totalDone += end - p.entryDone;
            p.entryDone = end;
            if (progress && !progress(p))
                return fail(Failure::Cancelled, QStringLiteral("cancelado"));
        }
        if (n != ARCHIVE_EOF) {
            out.close();
            return fail(Failure::Unreadable, QString::fromLocal8Bit(archive_error_string(a.get())));
        }
        // A hole at the end of a sparse entry.
        if (p.entrySize > end && !out.resize(p.entrySize))
            return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
        out.close();
        // Tool packages carry executables: keep the owner's execute bit.
        if (archive_entry_perm(e) & 0100)
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        result.written << rel;
        partial.clear();
    }
    if (r != ARCHIVE_EOF)
        return fail(Failure::Unreadable, QString::fromLocal8Bit(archive_error_string(a.get())));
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
