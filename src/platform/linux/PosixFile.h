#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A file written straight through the system calls: no buffer of ours and no
// per-file object machinery, for writers that hand over large blocks (or a
// great many small files) and must not pay twice for them.
class PosixFile {
public:
    enum class Opened { Ok, IsLink, Failed };
    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Creates `path` for writing, replacing a file already there. A symbolic
    // link in its place is never followed: IsLink, and nothing is touched.
    Opened create(const QByteArray &path);
    // All `size` bytes at the current position.
    bool write(const char *data, qint64 size);
    bool seek(qint64 offset);
    bool resize(qint64 size);
    // Adds the owner's execute bit to the file's mode.
    bool makeExecutable();
    // False when the last bytes could not be kept (the system reports some
    // write failures only here).
    bool close();
    bool isOpen() const { return m_fd >= 0; }
    // The system's words for the last failure.
    QString errorString() const;

private:
    int m_fd = -1;
    int m_errno = 0;
};
