#pragma once
#include <QString>
#include <QStringList>

// Finds the file a command names the way the Windows shell does: a name
// with a folder part is taken as it is (relative to the working folder);
// a bare name is looked for in the working folder first, then along PATH.
// Names compare without regard to case in the working folder, and
// "tool.exe" also finds a "tool" without the extension.
//
// The program's own helpers (adb, the diskpart work-alike, the updater...)
// are the exception: the working folder holds downloaded content, so a
// package that carries an "adb" must not stand in for ours. They are looked
// for in the program's install folders, then along PATH, and in the working
// folder only when neither has them. A vendor tool still runs from its own
// tool folder.
namespace ProgramLookup {
// Where the program's own helpers are installed: the program's helper
// folder, then the folders in RESTOVO_HELPER_DIRS (a developer build or the
// device lab puts its helpers there).
QStringList installFolders();
// The same for a program in `programDir` and the text of RESTOVO_HELPER_DIRS.
// A program in a "bin" folder is a system installation (/usr/bin/restovo):
// its helpers are in the sibling "libexec/restovo", and the "bin" folder
// itself, shared with every other program, is only reached through PATH.
// Anywhere else (a build tree, an unpacked folder) they sit beside it.
QStringList installFoldersFor(const QString &programDir, const QString &helperDirsVariable);
// Is this bare name ("adb", "ADB.EXE") one of the program's own helpers?
bool isHelperProgram(const QString &name);
// The full path of an existing file (executable when `mustExecute`), empty when none.
QString resolve(const QString &name, const QString &workingDir, const QStringList &pathDirs, bool mustExecute = true,
    const QStringList &installDirs = installFolders());
// PATH split into its folders.
QStringList pathFolders(const QString &pathVariable);
} // namespace ProgramLookup
