/*
 * Carries out disk commands on an image file by running the usual partitioning and file system
 * tools, then records the result in the lab tree. Later steps read that record back: the partition
 * size decides whether formatting is possible, and the file system type decides how labelling and
 * boot code proceed. A partition must therefore exist before formatting, and formatting must come
 * before labelling or boot code. The partition starts at a fixed sector, from which the offsets
 * handed to the tools are derived. Failing steps return false and leave their message in error.
 */
#include "ImageDisk.h"
#include "LabTree.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/falloc.h>
#include <unistd.h>

namespace {
// The unit of sfdisk's start and size values here, and of the size files under sys/block.
constexpr qint64 kSector = 512;

QString labFs(const QString &fileSystem)
{
    // Anything other than "ntfs" is recorded as fat32, in step with format(), which builds FAT32
    // in the same case.
    return fileSystem == QLatin1String("ntfs") ? QStringLiteral("ntfs") : QStringLiteral("fat32");
}

// Copies `length` bytes at `srcOffset` of one file to `dstOffset` of another,
// keeping holes as holes (the destination range is emptied first).
bool spliceSparse(const QString &src, qint64 srcOffset, const QString &dst, qint64 dstOffset, qint64 length)
{
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(dst).constData(), O_WRONLY);
    // If either open fails, the copying is skipped and only the descriptor that did open is
    // closed.
    bool ok = in >= 0 && out >= 0;
    // Holes of the source are never written, so old data in the destination must go first or it
    // would show through. KEEP_SIZE leaves the file's length as it was. A file system without hole
    // punching makes the whole copy fail.
    if (ok)
        ok = ::fallocate(out, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, dstOffset, length) == 0;
    QByteArray buf(1 << 20, 0);
    qint64 pos = srcOffset;
    const qint64 end = srcOffset + length;
    while (ok && pos < end) {
        // Jumps to the next stretch of data at or after pos; lseek fails when only a hole is left,
        // which ends the copy.
        const off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0 || data >= end)
            break;
        // The end of the file counts as a hole, so the last stretch of data has an end too. It may
        // lie past the wanted range, hence the min with end below.
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        for (qint64 p = data; ok && p < std::min<qint64>(hole, end);) {
            const qint64 n = std::min<qint64>(buf.size(), std::min<qint64>(hole, end) - p);
            // The distance from srcOffset is kept in the destination: with srcOffset 1048576 and
            // dstOffset 0, the byte at 1052672 lands at 4096. A short read or write counts as
            // failure.
            ok = ::pread(in, buf.data(), n, p) == n
                && ::pwrite(out, buf.constData(), n, dstOffset + (p - srcOffset)) == n;
            p += n;
        }
        pos = hole;
    }
    if (in >= 0)
        ::close(in);
    // The fsync stands first so that it runs even after a failed copy, and its own failure fails
    // the call.
    if (out >= 0)
        ok = ::fsync(out) == 0 && ok, ::close(out);
    return ok;
}
} // namespace

ImageDisk::ImageDisk(lab::Tree &tree, const QString &block)
    : m_tree(tree), m_block(block), m_image(QString::fromStdString(tree.driveImage(block.toStdString())))
{
}

bool ImageDisk::run(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the mtools programs skip their consistency checks on the disk's geometry.
    env.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) {
        error = program + QStringLiteral(" não iniciou");
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    // Closing the channel gives the program its end of input; sfdisk reads its script until then.
    p.closeWriteChannel();
    // No time limit: the call blocks until the program ends, however long a large image takes.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

qint64 ImageDisk::partitionBytes() const
{
    // The file holds a count of sectors: 204800 gives 104857600 bytes. A missing file gives 0,
    // which format() takes as no partition.
    QFile f(QStringLiteral("%1/sys/block/%2/%2%3/size")
                .arg(QString::fromStdString(m_tree.root()), m_block, QStringLiteral("1")));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() * kSector : 0;
}

QString ImageDisk::partitionSpec() const
{
    // With the start at sector 2048 this gives "<image>@@1048576", the byte offset where mtools
    // finds the file system.
    return m_image + QStringLiteral("@@") + QString::number(kStartSector * kSector);
}

bool ImageDisk::clean()
{
    if (m_image.isEmpty() || !QFileInfo(m_image).isFile()) {
        error = QStringLiteral("pendrive do laboratório sem arquivo de imagem");
        return false;
    }
    // the partition table and any file-system signature at either end
    QFile f(m_image);
    // ReadWrite keeps the existing content and length; WriteOnly alone would truncate the image.
    if (!f.open(QIODevice::ReadWrite)) {
        error = f.errorString();
        return false;
    }
    const qint64 size = f.size();
    const QByteArray zeros(1 << 20, 0);
    // Limited to the image's size so that a small image does not grow.
    f.write(zeros.left(std::min<qint64>(zeros.size(), size)));
    // In a 10 MiB image this clears the first MiB and the one starting at 9 MiB.
    if (size > 2 * zeros.size()) {
        f.seek(size - zeros.size());
        f.write(zeros);
    }
    f.close();
    // the content goes with the file system
    const QString folder = QString::fromStdString(m_tree.driveFolder(m_block.toStdString()));
    const QString media = QDir::cleanPath(QString::fromStdString(m_tree.root()) + QStringLiteral("/media"));
    // Only a folder strictly below media is emptied; for any other path the deletion is skipped.
    if (QDir::cleanPath(folder).startsWith(media + QLatin1Char('/'))) {
        QDir d(folder);
        // A link to a folder is removed as a link, and its target is left alone.
        for (const QFileInfo &e : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath());
    }
    m_tree.setDriveLayout(m_block.toStdString(), 0, "none", "");
    return true;
}

bool ImageDisk::createPartition(qint64 sizeMb)
{
    const qint64 diskSectors = QFileInfo(m_image).size() / kSector;
    qint64 sectors = diskSectors - kStartSector;
    // A size of 100 gives 204800 sectors, cut down to what the image has left after the start
    // sector. Zero or less takes all of that space.
    if (sizeMb > 0)
        sectors = std::min(sectors, sizeMb * 1024 * 1024 / kSector);
    // Happens when the image is no larger than the 1 MiB before the partition.
    if (sectors <= 0) {
        error = QStringLiteral("disco pequeno demais");
        return false;
    }
    // Type c is FAT32 with LBA; format() changes it to 7 for NTFS.
    const QByteArray table =
        QStringLiteral("label: dos\nstart=%1, size=%2, type=c\n").arg(kStartSector).arg(sectors).toLatin1();
    if (!run(QStringLiteral("sfdisk"),
            {QStringLiteral("--no-reread"), QStringLiteral("--no-tell-kernel"), QStringLiteral("-q"),
                QStringLiteral("--wipe"), QStringLiteral("always"), m_image},
            table))
        return false;
    // Recorded only after sfdisk succeeded. The file system stays "none" until format() sets it.
    m_tree.setDriveLayout(m_block.toStdString(), std::uint64_t(sectors * kSector), "none", "");
    m_tree.setDriveMounted(m_block.toStdString(), false);
    return true;
}

bool ImageDisk::onPartitionCopy(
    const QString &program, const QStringList &argsBeforeFile, const QStringList &argsAfterFile)
{
    const qint64 bytes = partitionBytes();
    // The copy lies beside the image, and the folder is removed on each return path when tmp goes
    // out of scope.
    QTemporaryDir tmp(QFileInfo(m_image).absolutePath() + QStringLiteral("/.diskpart-XXXXXX"));
    const QString part = tmp.filePath(QStringLiteral("part.img"));
    QFile blank(part);
    // The file gets the partition's full length at once, as a hole. The tool takes the volume's
    // size from it, and the copy below would not extend it for a hole at the end.
    const bool made = tmp.isValid() && blank.open(QIODevice::WriteOnly) && blank.resize(bytes);
    blank.close();
    if (!made || !spliceSparse(m_image, kStartSector * kSector, part, 0, bytes)) {
        error = QStringLiteral("cópia da partição falhou");
        return false;
    }
    // The tool sees a file that starts with the file system itself. The arguments are split
    // because some follow the file name, as in "ntfslabel -f part.img <label>".
    if (!run(program, argsBeforeFile + QStringList{part} + argsAfterFile))
        return false;
    // Reached only when the tool succeeded, so a failed run leaves the image's partition as it
    // was.
    if (!spliceSparse(part, 0, m_image, kStartSector * kSector, bytes)) {
        error = QStringLiteral("gravação da partição falhou");
        return false;
    }
    return true;
}

bool ImageDisk::format(const QString &fileSystem)
{
    const qint64 bytes = partitionBytes();
    if (bytes <= 0) {
        error = QStringLiteral("sem partição para formatar");
        return false;
    }
    bool ok = false;
    if (fileSystem == QLatin1String("ntfs")) {
        // The partition type is set to 7 before the file system is made. mkfs.ntfs works on a copy
        // that starts at 0, so -p tells it the partition's real start sector for the boot sector.
        ok = run(QStringLiteral("sfdisk"),
                 {QStringLiteral("--no-reread"), QStringLiteral("--no-tell-kernel"), QStringLiteral("-q"),
                     QStringLiteral("--part-type"), m_image, QStringLiteral("1"), QStringLiteral("7")})
            && onPartitionCopy(QStringLiteral("mkfs.ntfs"),
                {QStringLiteral("-Q"), QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-p"),
                    QString::number(kStartSector)},
                {});
    } else {
        // FAT needs no copy, as mkfs.fat takes an offset, counted in sectors. The last argument is
        // the size in 1024-byte blocks: 104857600 bytes become 102400. Without it the volume could
        // run on to the end of the image.
        ok = run(QStringLiteral("mkfs.fat"),
            {QStringLiteral("-F"), QStringLiteral("32"), QStringLiteral("--offset"), QString::number(kStartSector),
                m_image, QString::number(bytes / 1024)});
    }
    // The label is recorded as empty, since a new file system has none until setLabel().
    if (ok)
        m_tree.setDriveLayout(m_block.toStdString(), std::uint64_t(bytes), labFs(fileSystem).toStdString(), "");
    return ok;
}

bool ImageDisk::setActive()
{
    // Sets the active flag of partition 1, which the syslinux MBR code looks for when choosing
    // what to boot.
    return run(QStringLiteral("sfdisk"),
        {QStringLiteral("--no-reread"), QStringLiteral("--no-tell-kernel"), QStringLiteral("-q"),
            QStringLiteral("--activate"), m_image, QStringLiteral("1")});
}

bool ImageDisk::mount()
{
    // Nothing is mounted on the machine: the state is only recorded in the tree.
    m_tree.setDriveMounted(m_block.toStdString(), true);
    return true;
}

bool ImageDisk::writeBootCode()
{
    // Relies on the type recorded by format(), so it also refuses a drive not formatted yet.
    if (m_tree.driveFs(m_block.toStdString()) != "fat32") {
        error = QStringLiteral("código de boot legado só em FAT32");
        return false;
    }
    const QString syslinux = QStringLiteral("/usr/lib/syslinux/");
    const QString modules = syslinux + QStringLiteral("modules/bios/");
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("syslinux.cfg"));
    QFile cfg(config);
    if (!tmp.isValid() || !cfg.open(QIODevice::WriteOnly) || cfg.write(kSyslinuxConfig.toLatin1()) < 0) {
        error = QStringLiteral("syslinux.cfg não gravado");
        return false;
    }
    // Flushes the text to disk before mcopy, a separate process, reads the file.
    cfg.close();
    // The offset here is in bytes, 2048 * 512 = 1048576, whereas mkfs.fat gets sectors.
    if (!run(QStringLiteral("syslinux"),
            {QStringLiteral("--install"), QStringLiteral("--offset"), QString::number(kStartSector * kSector),
                m_image}))
        return false;
    // The configuration starts chain.c32, which loads the two libraries, so all four files go to
    // the volume's root.
    for (const QString &file : {config, modules + QStringLiteral("chain.c32"), modules + QStringLiteral("libcom32.c32"),
             modules + QStringLiteral("libutil.c32")})
        if (!run(QStringLiteral("mcopy"),
                {QStringLiteral("-o"), QStringLiteral("-Q"), QStringLiteral("-i"), partitionSpec(), file,
                    QStringLiteral("::/")}))
            return false;
    // the MBR's code only: the partition table after it stays
    QFile mbr(syslinux + QStringLiteral("mbr/mbr.bin"));
    QFile disk(m_image);
    // The boot code area is the first 440 bytes; the disk signature and the partition table follow
    // it. Anything shorter is refused, so a truncated file is never written.
    const QByteArray code = mbr.open(QIODevice::ReadOnly) ? mbr.read(440) : QByteArray();
    if (code.size() != 440 || !disk.open(QIODevice::ReadWrite) || disk.write(code) != code.size()) {
        error = QStringLiteral("código do MBR não gravado");
        return false;
    }
    return true;
}

bool ImageDisk::setLabel(const QString &label)
{
    const std::string fs = m_tree.driveFs(m_block.toStdString());
    const qint64 bytes = partitionBytes();
    bool ok = false;
    if (fs == "fat32") {
        // the content folder's files into the image, so one file holds the drive
        const QString folder = QString::fromStdString(m_tree.driveFolder(m_block.toStdString()));
        ok = true;
        // After the first failed copy, ok stays false and the remaining entries are skipped, as is
        // the labelling.
        for (const QFileInfo &e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            ok = ok
                && run(QStringLiteral("mcopy"),
                    {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("-Q"), QStringLiteral("-i"),
                        partitionSpec(), e.filePath(), QStringLiteral("::/")});
        ok = ok && run(QStringLiteral("mlabel"), {QStringLiteral("-i"), partitionSpec(), QStringLiteral("::") + label});
    } else if (fs == "ntfs") {
        ok = onPartitionCopy(QStringLiteral("ntfslabel"), {QStringLiteral("-f")}, {label});
    } else {
        error = QStringLiteral("volume sem sistema de arquivos");
        return false;
    }
    // The layout is written again with the same size and file system; only the label is new.
    if (ok)
        m_tree.setDriveLayout(m_block.toStdString(), std::uint64_t(bytes), fs, label.toStdString());
    return ok;
}
