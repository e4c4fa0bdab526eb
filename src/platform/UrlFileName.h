#pragma once
#include <QString>

// The file name at the end of an address, by the program's own text rule:
// the scheme becomes a drive, slashes become backslashes, and what follows
// the last backslash or colon is the name.
QString FileNameFromUrlText(const QString &url);

// Can a name taken from an address (a downloaded file, an unpack folder)
// be used as one entry inside a folder? Not when it is empty, "." or "..",
// holds a separator, a drive colon or a control character, or is made only
// of dots and blanks (Windows strips those to nothing, which names the
// folder itself). Addresses come from the catalogue and the servers: a
// refused name never reaches the disk.
bool IsSafeChildName(const QString &name);

// The firmware folder's name of an address: its file name with every
// occurrence of its own extension removed ("a.zip.zip" gives "a"). Empty
// when the result is not a safe child name ("...zip" would give "..").
QString SafeFolderNameFromUrlText(const QString &url);

// That folder inside `parent`, with one trailing separator; empty when the
// name is refused.
QString SafeFolderPathFromUrlText(const QString &parent, const QString &url);
