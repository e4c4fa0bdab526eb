#pragma once
#include <QString>
#include <QStringList>

// Finds the file a command names the way the Windows shell does: a name
// with a folder part is taken as it is (relative to the working folder);
// a bare name is looked for in the working folder first, then along PATH.
// Names compare without regard to case in the working folder, and
// "tool.exe" also finds a "tool" without the extension.
namespace ProgramLookup {
// The full path of an existing file (executable when `mustExecute`), empty when none.
QString resolve(const QString &name, const QString &workingDir, const QStringList &pathDirs, bool mustExecute = true);
// PATH split into its folders.
QStringList pathFolders(const QString &pathVariable);
} // namespace ProgramLookup
