#pragma once
#include <QSet>
#include <QString>

// What a ZIP keeps of an entry only in its central directory, at the end of
// the file: the Unix file type and mode. A reader that goes through the
// entries in order (and so holds nothing per entry) never sees it. Only the
// names that need it are kept, so a package of many files costs little.
struct ZipUnixFacts {
    bool read = false; // the central directory was found and read whole
    QSet<QString> executables; // stored names with the owner's execute bit
    QSet<QString> links; // stored names of symbolic links

    static ZipUnixFacts of(const QString &zipPath);
};
