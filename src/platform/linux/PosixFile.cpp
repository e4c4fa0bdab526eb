/*
 * Wraps one file descriptor for writing: create opens it, write, seek, resize and makeExecutable
 * act on it, and close or the destructor gives it up. Failing calls store errno in m_errno, which
 * errorString turns into text. Callers who need to know of late write errors must call close
 * themselves, since the destructor drops its result.
 */
#include "platform/linux/PosixFile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixFile::~PosixFile()
{
    close();
}

PosixFile::Opened PosixFile::create(const QByteArray &path)
{
    close();
    const int fresh = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // O_EXCL makes the open fail with EEXIST on anything already there, even a dangling link, so
    // the cases below can be told apart.
    m_fd = ::open(path.constData(), fresh, 0666);
    if (m_fd < 0 && errno == EEXIST) {
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return Opened::IsLink;
        // A file already there is replaced, not emptied and written again:
        // some file systems flush the old blocks of a file emptied that way
        // when it is closed, which costs as much as the writing.
        if (S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            m_fd = ::open(path.constData(), fresh, 0666);
        // Reached when the old file could not be removed, for instance in a directory that forbids
        // it; its content is then overwritten in place.
        if (m_fd < 0)
            m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (m_fd >= 0)
        return Opened::Ok;
    m_errno = errno;
    // O_NOFOLLOW reports ELOOP when the last part of the path is a link, which covers one that
    // appeared after the lstat.
    return m_errno == ELOOP ? Opened::IsLink : Opened::Failed;
}

bool PosixFile::write(const char *data, qint64 size)
{
    while (size > 0) {
        // The system may take fewer bytes than offered, so the loop goes on with the rest.
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_errno = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool PosixFile::seek(qint64 offset)
{
    if (::lseek(m_fd, offset, SEEK_SET) == static_cast<off_t>(-1)) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool PosixFile::resize(qint64 size)
{
    if (::ftruncate(m_fd, size) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool PosixFile::makeExecutable()
{
    struct stat st;
    // The mask drops the file-type bits, which are not permissions: 0100644 becomes 0744.
    if (::fstat(m_fd, &st) != 0 || ::fchmod(m_fd, (st.st_mode & 07777) | S_IXUSR) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool PosixFile::close()
{
    if (m_fd < 0)
        return true;
    const int r = ::close(m_fd);
    // Cleared whatever the result, because Linux frees the descriptor even when close fails; a
    // second close could hit a number already reused. EINTR therefore counts as closed.
    m_fd = -1;
    if (r != 0 && errno != EINTR) {
        m_errno = errno;
        return false;
    }
    return true;
}

QString PosixFile::errorString() const
{
    return QString::fromLocal8Bit(std::strerror(m_errno));
}
