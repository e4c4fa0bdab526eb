/*
 * Swaps files on disk for those of a set of archives and can undo it. install() has stage() unpack
 * all packages first, then passes the resulting list to replace() one file at a time. m_journal
 * records what was moved: restore() walks it backwards after a failure, and installedFiles() reads
 * it after a success, so it stays filled until the next install().
 */
#include "PackageInstaller.h"
#include "platform/Archive.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

PackageInstaller::PackageInstaller(QString stagingDir, QString backupDir, LogFn log)
    : m_staging(std::move(stagingDir)), m_backup(std::move(backupDir)), m_log(std::move(log))
{
}

void PackageInstaller::note(const QString &text) const
{
    if (m_log)
        m_log(text);
}

QStringList PackageInstaller::installedFiles() const
{
    QStringList out;
    for (const Replacement &r : m_journal)
        if (r.placed)
            out << r.target;
    return out;
}

bool PackageInstaller::install(const QList<Package> &packages)
{
    m_error.clear();
    m_journal.clear();
    QDir(m_staging).removeRecursively();
    QDir(m_backup).removeRecursively(); // the backup of the previous update gives way
    QList<StagedFile> files;
    for (const Package &p : packages)
        if (!stage(p, files)) {
            QDir(m_staging).removeRecursively();
            return false;
        }
    for (const StagedFile &f : files)
        if (!replace(f)) {
            note(QStringLiteral("falha: ") + m_error + QStringLiteral("; restaurando"));
            restore();
            QDir(m_staging).removeRecursively();
            return false;
        }
    QDir(m_staging).removeRecursively();
    return true;
}

bool PackageInstaller::stage(const Package &p, QList<StagedFile> &files)
{
    const QString into = QDir(m_staging).filePath(p.name);
    const Archive::Result r = Archive::extract(p.archive, into, {}, {}, Archive::Names::Listed);
    // An archive that was read but had entries refused fails too, and then the message lists those
    // entries instead of r.error.
    if (!r.ok || !r.refused.isEmpty()) {
        m_error = p.name + QStringLiteral(": ")
            + (r.ok ? QStringLiteral("entradas recusadas ") + r.refused.join(QStringLiteral(", ")) : r.error);
        note(QStringLiteral("pacote não lido: ") + m_error);
        return false;
    }
    note(p.name + QStringLiteral(": ") + QString::number(r.written.size()) + QStringLiteral(" arquivo(s)"));
    // Entry "x/y.txt" of package "a.bak" is staged at staging/a.bak/x/y.txt and backed up at
    // backup/a.bak/x/y.txt. The folder per package keeps equal entry names of two packages apart.
    for (const QString &rel : r.written)
        files.append({QDir(into).filePath(rel), QDir(p.targetDir).filePath(rel),
            QDir(QDir(m_backup).filePath(p.name)).filePath(rel)});
    return true;
}

static bool makeParent(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

bool PackageInstaller::replace(const StagedFile &f)
{
    const QFileInfo old(f.target);
    Replacement r{f.target, QString(), false};
    bool wasExecutable = false;
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to have
    // that moved away as well.
    if (old.exists() || old.isSymLink()) {
        if (old.isDir() && !old.isSymLink()) {
            m_error = f.target + QStringLiteral(" é uma pasta");
            return false;
        }
        wasExecutable = old.isExecutable();
        // QFile::rename does not overwrite, so the old file has to leave before the new one can
        // arrive. On failure here nothing is journalled, as there is no move to undo.
        if (!makeParent(f.backup) || !QFile::rename(f.target, f.backup)) {
            m_error = QStringLiteral("cópia de segurança de ") + f.target + QStringLiteral(" não feita");
            return false;
        }
        r.backup = f.backup;
    }
    // Journalled before the new file is moved in: if that fails, the old one already sits in the
    // backup folder and restore() needs this entry to bring it back. placed is still false then,
    // so restore() won't try to remove a target that was not written.
    m_journal.append(r);
    if (!makeParent(f.target) || !QFile::rename(f.staged, f.target)) {
        m_error = f.target + QStringLiteral(" não gravado");
        return false;
    }
    m_journal.last().placed = true;
    if (wasExecutable || executables.contains(f.target)) {
        QFile::setPermissions(f.target,
            QFile::permissions(f.target) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ReadOwner);
    }
    return true;
}

void PackageInstaller::restore()
{
    // Newest first matters when two packages write the same target: the second backup holds the
    // first package's file, so it must go back before the original does.
    for (auto it = m_journal.crbegin(); it != m_journal.crend(); ++it) {
        if (it->placed && !QFile::remove(it->target))
            note(QStringLiteral("não removido: ") + it->target);
        if (!it->backup.isEmpty() && !QFile::rename(it->backup, it->target))
            note(QStringLiteral("não restaurado: ") + it->target);
    }
    m_journal.clear();
}
