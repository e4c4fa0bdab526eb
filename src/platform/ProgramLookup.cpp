#include "platform/ProgramLookup.h"
#include "platform/CaseBlindPath.h"
#include <QDir>
#include <QFileInfo>

namespace ProgramLookup {

namespace {
bool usable(const QFileInfo &f, bool mustExecute)
{
    return f.isFile() && (!mustExecute || f.isExecutable());
}

QString inFolder(const QString &dir, const QStringList &names, bool caseInsensitive, bool mustExecute)
{
    if (dir.isEmpty())
        return {};
    for (const QString &n : names) {
        const QFileInfo f(QDir(dir).filePath(n));
        if (usable(f, mustExecute))
            return QDir::cleanPath(f.absoluteFilePath());
    }
    if (!caseInsensitive)
        return {};
    for (const QString &n : names) {
        const QString e = CaseBlindPath::findIgnoringCase(dir, n);
        const QFileInfo f(QDir(dir).filePath(e));
        if (!e.isEmpty() && usable(f, mustExecute))
            return QDir::cleanPath(f.absoluteFilePath());
    }
    return {};
}
} // namespace

QString resolve(const QString &name, const QString &workingDir, const QStringList &pathDirs, bool mustExecute)
{
    if (name.isEmpty())
        return {};
    QStringList names{name};
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        names << name.chopped(4);
    if (name.contains(QLatin1Char('/'))) {
        const QString base = QDir::isAbsolutePath(name) ? QString() : workingDir;
        const QFileInfo given(CaseBlindPath::resolveIgnoringCase(base.isEmpty() ? name : QDir(base).filePath(name)));
        return inFolder(given.absolutePath(), {given.fileName()}, true, mustExecute);
    }
    if (const QString found =
            inFolder(workingDir.isEmpty() ? QDir::currentPath() : CaseBlindPath::resolveIgnoringCase(workingDir), names,
                true, mustExecute);
        !found.isEmpty())
        return found;
    for (const QString &dir : pathDirs)
        if (const QString found = inFolder(dir, names, false, mustExecute); !found.isEmpty())
            return found;
    return {};
}

QStringList pathFolders(const QString &pathVariable)
{
    return pathVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

} // namespace ProgramLookup
