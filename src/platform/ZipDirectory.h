#pragma once
#include <QString>
#include <optional>
#include <vector>

// What a ZIP's central directory, at the end of the file, says of each entry
// that the entry's own header may leave out: its size (a header written
// before the data often leaves that to a record after the data) and its Unix
// type and mode. A reader that goes through the entries in order never sees
// the directory. Kept in file order, without names (a hash stands for the
// name), so that a package of many files costs little memory.
class ZipDirectory {
public:
    struct Entry {
        quint64 localOffset = 0; // where its header begins
        qint64 size = -1; // uncompressed
        size_t nameHash = 0;
        quint32 mode = 0; // Unix type and mode; 0 when made on another system
        bool isLink() const { return (mode & 0170000) == 0120000; }
        bool isExecutable() const { return !isLink() && (mode & 0100); }
    };

    // Empty when the file has no readable central directory.
    static std::optional<ZipDirectory> read(const QString &zipPath);

    // The `index`-th entry in file order, when it is named `storedName`;
    // null when the directory and the headers disagree there (nothing is
    // then taken from the directory for that entry).
    const Entry *at(qsizetype index, const QString &storedName) const;

private:
    std::vector<Entry> m_entries;
};
