/*
 * Searches folders for files by wildcard, ignoring letter case. The deep searches share lastMatch,
 * which resolves the starting folder, lets collect gather matches recursively and takes the last
 * one; localizaArquivos looks at a single folder with a choice rule of its own. Both ways depend
 * on sortedNames, because the order of the names decides which match wins.
 */
#include "transfers/FirmwareSearch.h"
#include "platform/CaseBlindPath.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace FirmwareSearch {
namespace {

QStringList sortedNames(const QDir &dir, QDir::Filters filters)
{
    QStringList names = dir.entryList(filters, QDir::NoSort);
    // Names differing only in letter case are ordered by a second, case-sensitive comparison.
    // Without it their order, and so the chosen file, could vary with the order the file system
    // lists them in.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Every matching file below `folder`, a folder's own files first.
void collect(const QString &folder, const QString &pattern, QStringList &out)
{
    const QDir dir(folder);
    for (const QString &name : sortedNames(dir, QDir::Files | QDir::Hidden | QDir::System))
        if (matchesWildcard(pattern, name))
            out << dir.filePath(name);
    // Linked folders are not entered, since a link to a parent folder would make the recursion
    // endless.
    for (const QString &sub : sortedNames(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (!QFileInfo(dir.filePath(sub)).isSymLink())
            collect(dir.filePath(sub), pattern, out);
}

QString lastMatch(const QString &given, const QString &pattern, QString *error)
{
    const QString root = CaseBlindPath::resolveIgnoringCase(given.trimmed());
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        // `error` is set only for a missing folder. A search that finds no match returns empty and
        // leaves `error` untouched.
        if (error)
            *error = QStringLiteral("The specified path was not found");
        return {};
    }
    QStringList found;
    collect(root, pattern, found);
    // Subfolders are appended after a folder's own files, so with "z.bin" in the root and
    // "sub/a.bin" below it, the result is "sub/a.bin".
    return found.isEmpty() ? QString() : found.last();
}

} // namespace

bool matchesWildcard(const QString &pattern, const QString &name)
{
    // Translated literally, "*.*" would demand a dot and miss a name such as "README".
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // The expression must cover the whole name: "fw?.b*" becomes "fw.\.b.*", which matches
    // "FW1.bin" but not "xfw1.bin".
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString localizaArquivos(const QString &diretorio, const QString &arquivo)
{
    const QString folder = CaseBlindPath::resolveIgnoringCase(diretorio.trimmed());
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QString last;
    for (const QString &name : sortedNames(dir, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (!matchesWildcard(arquivo, name))
            continue;
        // "boot" has 4 characters, so it is only remembered and the scan goes on; "boot1" would be
        // returned at once. This also passes over "." and ".." while a longer name matches.
        if (name.size() > 4)
            return name;
        last = name;
    }
    return last;
}

QString LocateFirmwareDeepDir(const QString &root, const QString &pattern, QString *error)
{
    const QString file = lastMatch(root, pattern, error);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath() + QLatin1Char('/');
}

QString LocateFirmwareDeepDirReturnFull(
    const QString &root, const QString &pattern, const QString &isoDir, QString *error)
{
    return lastMatch(root.isEmpty() ? isoDir : root, pattern, error);
}

} // namespace FirmwareSearch
