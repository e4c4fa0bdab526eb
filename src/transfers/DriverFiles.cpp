/*
 * Gathers matching file paths by walking a folder tree depth first, with collect appending to a
 * single list that find owns.
 */
#include "transfers/DriverFiles.h"
#include <QDir>
#include <QFileInfo>

namespace DriverFiles {

static void collect(const QString &folder, const QString &wildcard, QStringList &out)
{
    const QDir dir(folder);
    const QDir::SortFlags byName = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo &f : dir.entryInfoList({wildcard}, QDir::Files | QDir::Hidden, byName))
        out << f.filePath();
    // Skipping links also keeps a link that points back to a parent folder from making the
    // recursion endless.
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, byName))
        if (!sub.isSymLink())
            collect(sub.filePath(), wildcard, out);
}

QStringList find(const QString &folder, const QString &wildcard)
{
    QStringList out;
    // An empty path must stop here, since QDir would take it as the current folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        collect(folder, wildcard, out);
    return out;
}

} // namespace DriverFiles
