#pragma once
#include <QString>

// Finding the files a vendor tool needs in an unpacked firmware. Patterns
// use "*" and "?" and ignore letter case, as the maker's file names do; the
// folders searched are found without regard to letter case as well (the
// unpacked folder is lower case, the link's name may not be).
namespace FirmwareSearch {

// Does `name` match the wildcard `pattern`? "*.*" matches every name.
bool matchesWildcard(const QString &pattern, const QString &name);

// localizaArquivos: in the one folder `diretorio` (not below), the entries
// (folders too, "." and ".." included) matching `arquivo`, in name order:
// the first whose name is longer than 4 characters, else the last one, else
// empty.
QString localizaArquivos(const QString &diretorio, const QString &arquivo);

// The folder (with a trailing separator) of the last file matching `pattern`
// in `root` and below (a folder's own files before its subfolders', each in
// name order); empty when none. A missing `root` gives empty and `error`.
QString LocateFirmwareDeepDir(const QString &root, const QString &pattern, QString *error = nullptr);

// The same search, giving the file's full path; `isoDir` when `root` is empty.
QString LocateFirmwareDeepDirReturnFull(
    const QString &root, const QString &pattern, const QString &isoDir, QString *error = nullptr);

} // namespace FirmwareSearch
