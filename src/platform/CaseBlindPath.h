#pragma once
#include <QString>

// Downloaded and unpacked content is named by the maker's links and
// packages, whose letter case does not match: "TB1004G.zip" unpacks into
// "tb1004g/". The file systems the packages were made for ignore case, so
// every lookup of such a file or folder goes through these helpers: an
// exact name first, else a name of the folder that differs only in case.
namespace CaseBlindPath {

// The entry of `parent` named `name` without regard to case: `name` itself
// when it exists, else the first such entry in name order, else empty.
QString findIgnoringCase(const QString &parent, const QString &name);

// `path` with each existing component spelled as on disk (exact match
// first, else a case-insensitive one); components that exist in no case
// are kept as given. Doubled separators collapse; a trailing separator is
// kept. An empty path stays empty. Only "/" separates here (a backslash is a
// name character on Linux); a Windows build returns the path as it is.
QString resolveIgnoringCase(const QString &path);

// `folder` and `name` joined by exactly one separator (slash or backslash, the
// folder's own kind when it ends in one), whatever separators `folder` ends
// with or `name` starts with. An empty folder gives the name.
QString join(const QString &folder, const QString &name);

// `folder` with exactly one trailing separator, of its own kind when it
// has one, else "/" (empty stays empty).
QString withTrailingSeparator(const QString &folder);

} // namespace CaseBlindPath
