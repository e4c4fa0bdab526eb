// PosixFile for the Windows build: the C runtime's file descriptors (binary,
// not inherited by child programs). Names are taken as the local encoding
// QFile::encodeName made of them and opened through the wide-character calls.
#include "platform/linux/PosixFile.h"
#include "platform/windows/WinApi.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

PosixFile::~PosixFile()
{
    close();
}

PosixFile::Opened PosixFile::create(const QByteArray &path)
{
    close();
    const QString name = QFile::decodeName(path);
    const DWORD attributes = GetFileAttributesW(WinApi::wide(name));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Opened::IsLink;
    m_fd = _wopen(WinApi::wide(name), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (m_fd >= 0)
        return Opened::Ok;
    m_errno = errno;
    return Opened::Failed;
}

bool PosixFile::write(const char *data, qint64 size)
{
    while (size > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<qint64>(size, 1 << 30));
        const int n = _write(m_fd, data, chunk);
        if (n < 0) {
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
    if (_lseeki64(m_fd, offset, SEEK_SET) < 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool PosixFile::resize(qint64 size)
{
    const errno_t r = _chsize_s(m_fd, size);
    if (r != 0) {
        m_errno = r;
        return false;
    }
    return true;
}

bool PosixFile::makeExecutable()
{
    // Windows runs a file by its name, not by a mode bit.
    return true;
}

bool PosixFile::close()
{
    if (m_fd < 0)
        return true;
    const int r = _close(m_fd);
    m_fd = -1;
    if (r != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

QString PosixFile::errorString() const
{
    return QString::fromLocal8Bit(std::strerror(m_errno));
}
