#pragma once
#include <QString>

// The file name at the end of an address, by the program's own text rule:
// the scheme becomes a drive, slashes become backslashes, and what follows
// the last backslash or colon is the name.
QString FileNameFromUrlText(const QString &url);
