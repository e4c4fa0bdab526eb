/*
 * Turns a command name into the path of an existing file. resolve() first derives the spellings to
 * try, then chooses the folders: a name with a slash has one folder, a helper goes through the
 * install folders and PATH before the working folder, and other names start in the working folder.
 * inFolder() does the search in one folder, and the first hit wins.
 */
#include "platform/ProgramLookup.h"
#include "platform/CaseBlindPath.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramLookup {

namespace {
bool usable(const QFileInfo &f, bool mustExecute)
{
    return f.isFile() && (!mustExecute || f.isExecutable());
}

// Tries the names in order, exactly as spelled, and only then without regard to case, so an exact
// match of a later name beats a differently cased match of an earlier one.
QString inFolder(const QString &dir, const QStringList &names, bool caseInsensitive, bool mustExecute)
{
    // QDir takes an empty path as the current folder, which would be searched by mistake.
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

bool isHelperProgram(const QString &name)
{
    static const QStringList helpers = {QStringLiteral("adb"), QStringLiteral("diskpart"), QStringLiteral("updater"),
        QStringLiteral("certutil"), QStringLiteral("pnputil"), QStringLiteral("dpinst"), QStringLiteral("dpinst64"),
        QStringLiteral("bootsect")};
    // The list holds names without extension, so "ADB.EXE" is cut to "ADB" before the comparison.
    QString base = name;
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return helpers.contains(base, Qt::CaseInsensitive);
}

QStringList installFoldersFor(const QString &programDir, const QString &helperDirsVariable)
{
    QStringList out;
    if (!programDir.isEmpty()) {
        // Cleaning drops a trailing slash, without which fileName() would be empty and "bin" not
        // recognised. "/usr/bin/" becomes "/usr/bin" and gives "/usr/libexec/restovo".
        const QString dir = QDir::cleanPath(programDir);
        if (QFileInfo(dir).fileName() == QLatin1String("bin"))
            out << QDir::cleanPath(dir + QStringLiteral("/../libexec/restovo"));
        else
            out << dir;
    }
    out << helperDirsVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return out;
}

QStringList installFolders()
{
    // applicationDirPath() needs an application object; without one, only the folders of the
    // variable are used.
    return installFoldersFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(),
        qEnvironmentVariable("RESTOVO_HELPER_DIRS"));
}

QString resolve(const QString &name, const QString &workingDir, const QStringList &pathDirs, bool mustExecute,
    const QStringList &installDirs)
{
    if (name.isEmpty())
        return {};
    // "tool.exe" gives "tool.exe" and then "tool", both tried in one folder before the next
    // folder.
    QStringList names{name};
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        names << name.chopped(4);
    if (name.contains(QLatin1Char('/'))) {
        // With an empty working folder, a relative name is left to count from the process's
        // current folder.
        const QString base = QDir::isAbsolutePath(name) ? QString() : workingDir;
        const QFileInfo given(CaseBlindPath::resolveIgnoringCase(base.isEmpty() ? name : QDir(base).filePath(name)));
        return inFolder(given.absolutePath(), {given.fileName()}, true, mustExecute);
    }
    const QString here = workingDir.isEmpty() ? QDir::currentPath() : CaseBlindPath::resolveIgnoringCase(workingDir);
    // Names with a slash have already returned, so "./adb" is taken as the file it names and not
    // as the helper.
    if (isHelperProgram(name)) {
        // "ADB.EXE" in a command line is the installed "adb".
        QStringList helperNames = names;
        // The install and PATH folders are searched by exact case, so the lower-case spellings are
        // added: "ADB.EXE" is tried as "ADB.EXE", "ADB", "adb.exe" and "adb".
        for (const QString &n : names)
            if (!helperNames.contains(n.toLower()))
                helperNames << n.toLower();
        for (const QStringList &folders : {installDirs, pathDirs})
            for (const QString &dir : folders)
                if (const QString found = inFolder(dir, helperNames, false, mustExecute); !found.isEmpty())
                    return found;
        // This search ignores case itself, so the added lower-case names are not needed.
        return inFolder(here, names, true, mustExecute);
    }
    if (const QString found = inFolder(here, names, true, mustExecute); !found.isEmpty())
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
