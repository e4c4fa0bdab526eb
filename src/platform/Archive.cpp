#include "platform/Archive.h"
#include "platform/ZipDirectory.h"
#include "platform/linux/PosixFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace Archive {
namespace {

struct ReaderDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// Is it a file on disk (not a pipe, read only once) that begins with a ZIP
// entry (and not, say, a program that carries the archive after itself)?
bool startsAsZip(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// A ZIP that begins with its first entry is read in order, entry by entry:
// the reader that starts from the central directory holds a record of every
// entry for the whole extraction, memory that grows with the number of files.
// What only the directory knows comes from ZipDirectory.
Reader openReader(const QString &path, QString *error, bool inOrder)
{
    Reader a(archive_read_new());
    if (inOrder)
        archive_read_support_format_zip_streamable(a.get());
    else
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

// Progress within a file is reported after this many bytes at most.
constexpr qint64 ReportStep = qint64(4) << 20;
// The free space is asked of the disk again after this many bytes written.
constexpr qint64 RecheckBytes = qint64(64) << 20;

// The files an extraction wrote, so a failure can remove them: in the result
// when the caller asked for their names, else in an unnamed temporary file,
// so that memory does not grow with the number of files.
class WrittenFiles {
public:
    explicit WrittenFiles(QStringList *names) : m_names(names)
    {
        if (!m_names)
            m_journal = std::tmpfile();
        if (!m_names && !m_journal)
            m_names = &m_fallback;
    }
    ~WrittenFiles()
    {
        if (m_journal)
            std::fclose(m_journal);
    }
    WrittenFiles(const WrittenFiles &) = delete;
    WrittenFiles &operator=(const WrittenFiles &) = delete;

    void add(const QString &rel)
    {
        ++m_count;
        if (m_names) {
            *m_names << rel;
            return;
        }
        const QByteArray name = rel.toUtf8();
        std::fwrite(name.constData(), 1, static_cast<size_t>(name.size()) + 1, m_journal); // with its '\0'
    }
    int count() const { return m_count; }
    // Calls `fn` with every name added, then forgets them.
    template <typename Fn>
    void takeAll(Fn fn)
    {
        if (m_names) {
            for (const QString &rel : std::as_const(*m_names))
                fn(rel);
            m_names->clear();
        } else {
            std::fflush(m_journal);
            std::rewind(m_journal);
#ifdef Q_OS_WIN
            // No getdelim in the Windows C runtime.
            QByteArray name;
            for (int c = std::getc(m_journal); c != EOF; c = std::getc(m_journal)) {
                if (c != 0) {
                    name += char(c);
                    continue;
                }
                fn(QString::fromUtf8(name));
                name.clear();
            }
#else
            char *line = nullptr;
            size_t room = 0;
            ssize_t n;
            while ((n = getdelim(&line, &room, '\0', m_journal)) > 0)
                fn(QString::fromUtf8(line, n - 1));
            std::free(line);
#endif
        }
        m_count = 0;
    }

private:
    QStringList *m_names = nullptr;
    QStringList m_fallback;
    std::FILE *m_journal = nullptr;
    int m_count = 0;
};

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
    Reader a = openReader(archivePath, error, startsAsZip(archivePath));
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

Result extract(
    const QString &archivePath, const QString &targetDir, const ProgressFn &progress, const Limits &limits, Names names)
{
    Result result;
    WrittenFiles written(names == Names::Listed ? &result.written : nullptr);
    const bool inOrder = startsAsZip(archivePath);
    Reader a = openReader(archivePath, &result.error, inOrder);
    if (!a) {
        result.failure = Failure::Unreadable;
        return result;
    }
    // Sizes, links and execute bits of a ZIP read in order: its central
    // directory may be the only place that has them. A ZIP whose directory
    // cannot be read is not unpacked (its entries might include links).
    const std::optional<ZipDirectory> zipDirectory =
        inOrder ? ZipDirectory::read(archivePath) : std::optional<ZipDirectory>{};
    if (inOrder && !zipDirectory) {
        result.failure = Failure::Unreadable;
        result.error = QStringLiteral("o índice do arquivo ZIP está danificado ou incompleto");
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
    // Asking the disk reads the system's mount table: it is asked again only
    // after some writing, or when an entry seems not to fit; in between, what
    // this extraction wrote is taken off the last answer.
    qint64 freeAtCheck = -1;
    qint64 doneAtCheck = -1; // -1: not asked yet
    auto available = [&](bool fresh) -> qint64 {
        if (limits.availableBytes >= 0)
            return limits.availableBytes - p.totalDone;
        if (fresh || doneAtCheck < 0 || p.totalDone - doneAtCheck >= RecheckBytes) {
            const QStorageInfo disk(targetRoot);
            freeAtCheck = disk.isValid() ? disk.bytesAvailable() : -1;
            doneAtCheck = p.totalDone;
        }
        return freeAtCheck < 0 ? -1 : freeAtCheck - (p.totalDone - doneAtCheck);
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
    PosixFile *writing = nullptr; // and its open file
    auto fail = [&](Failure why, const QString &text) {
        result.ok = false;
        result.failure = why;
        result.error = text;
        // Closed first: Windows removes no file that is still open.
        if (writing)
            writing->close();
        if (!partial.isEmpty())
            QFile::remove(target.filePath(partial));
        written.takeAll([&](const QString &f) { QFile::remove(target.filePath(f)); });
        result.filesWritten = 0;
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
    qsizetype entryIndex = 0; // in file order
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const QString stored = entryName(e);
        const ZipDirectory::Entry *listed = zipDirectory ? zipDirectory->at(entryIndex, stored) : nullptr;
        ++entryIndex;
        if (limits.wanted && !limits.wanted(stored))
            continue;
        const QString rel = safeRelativePath(stored);
        const auto type = archive_entry_filetype(e);
        const bool isLink = type == AE_IFLNK || archive_entry_hardlink(e) != nullptr || (listed && listed->isLink());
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
        // The declared size must fit before a byte is written.
        const bool declaredHere = archive_entry_size_is_set(e) != 0;
        const bool declared = declaredHere || (listed && listed->size >= 0);
        const qint64 declaredSize =
            declaredHere ? std::max<qint64>(0, archive_entry_size(e)) : (declared ? listed->size : -1);
        if (declared) {
            qint64 freeBytes = available(false);
            if (freeBytes >= 0 && declaredSize > freeBytes - margin)
                freeBytes = available(true);
            if (freeBytes >= 0 && declaredSize > freeBytes - margin)
                return noSpace(rel, declaredSize, freeBytes);
        }
        // Written as libarchive hands its blocks over, with no buffer between;
        // a link in the file's place is refused, not followed.
        PosixFile out;
        const PosixFile::Opened opened = out.create(QFile::encodeName(dest));
        if (opened == PosixFile::Opened::IsLink) {
            result.refused << stored;
            continue;
        }
        if (opened != PosixFile::Opened::Ok)
            return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
        partial = rel;
        writing = &out;
        p.entry = rel;
        p.entryDone = 0;
        p.entrySize = declared ? declaredSize : 0;
        ++p.filesStarted;
        p.archiveDone = archive_filter_bytes(a.get(), -1);
        const qint64 readAtStart = p.archiveDone;
        qint64 spaceCheckedAt = 0;
        qint64 reportedAt = 0; // of this entry's bytes
        if (progress && !progress(p))
            return fail(Failure::Cancelled, QStringLiteral("cancelado"));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 end = 0; // of the data written so far
        int n;
        while ((n = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK || n == ARCHIVE_WARN) {
            const qint64 blockEnd = offset + static_cast<qint64>(size);
            if (declared && blockEnd > declaredSize)
                return oversized(rel);
            if (!declared) {
                p.archiveDone = archive_filter_bytes(a.get(), -1);
                if (blockEnd > (1 << 20) + limits.maxRatio * std::max<qint64>(1, p.archiveDone - readAtStart))
                    return oversized(rel);
                // Nothing says how large it grows: the free space is watched as it does.
                if (blockEnd - spaceCheckedAt >= (qint64(16) << 20)) {
                    spaceCheckedAt = blockEnd;
                    const qint64 freeBytes = available(true);
                    if (freeBytes >= 0 && freeBytes < margin)
                        return noSpace(rel, blockEnd, freeBytes);
                }
            }
            // A gap before the block (a sparse entry) reads as zeros.
            if ((offset != end && !out.seek(offset))
                || !out.write(static_cast<const char *>(block), static_cast<qint64>(size)))
                return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
            end = blockEnd;
            p.totalDone += end - p.entryDone;
            p.entryDone = end;
            if (progress && end - reportedAt >= ReportStep) {
                reportedAt = end;
                p.archiveDone = archive_filter_bytes(a.get(), -1);
                if (!progress(p))
                    return fail(Failure::Cancelled, QStringLiteral("cancelado"));
            }
        }
        if (n != ARCHIVE_EOF) {
            out.close();
            return fail(Failure::Unreadable, QString::fromLocal8Bit(archive_error_string(a.get())));
        }
        // A hole at the end of a sparse entry.
        if (p.entrySize > end && !out.resize(p.entrySize))
            return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
        // Tool packages carry executables: keep the owner's execute bit.
        if ((archive_entry_perm(e) & 0100) || (listed && listed->isExecutable()))
            out.makeExecutable();
        if (!out.close())
            return fail(Failure::Write, QStringLiteral("Não foi possível gravar %1").arg(dest));
        // A large file's own end, so its bar reaches the full mark.
        if (progress && reportedAt > 0 && reportedAt < end) {
            p.archiveDone = archive_filter_bytes(a.get(), -1);
            if (!progress(p))
                return fail(Failure::Cancelled, QStringLiteral("cancelado"));
        }
        written.add(rel);
        partial.clear();
        writing = nullptr;
    }
    if (r != ARCHIVE_EOF)
        return fail(Failure::Unreadable, QString::fromLocal8Bit(archive_error_string(a.get())));
    result.ok = true;
    result.filesWritten = written.count();
    if (progress) {
        p.totalSize = p.totalDone;
        p.archiveDone = p.archiveSize;
        p.finished = true;
        progress(p);
    }
    return result;
}

} // namespace Archive
