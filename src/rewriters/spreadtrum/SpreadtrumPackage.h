#pragma once
#include <QString>

// The firmware package (*.pac) the Spreadtrum downloader is given.
namespace SpreadtrumPackage {

// Worker-thread flow: the folder of the last "*.pac" in `firmwareFolder` and
// below, then the first "*.pac" of that folder whose name is longer than 4
// characters; its full path, empty when there is none.
QString deepSearch(const QString &firmwareFolder);

// Rewriter screen: the first "*.pac" of `firmwareFolder` itself (not its
// sub-folders) whose name is longer than 4 characters; its file name, empty
// when there is none. The folder is found whatever its letter case.
QString topLevelName(const QString &firmwareFolder);

// The rewriter screen's package path: the folder as it lies on disk joined
// with topLevelName(), or the folder alone when there is no package.
QString topLevelPath(const QString &firmwareFolder);

} // namespace SpreadtrumPackage
