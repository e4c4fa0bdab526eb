/*
 * Serves reads from the buffer of a channel: received() appends at the end, and the read methods
 * take bytes off the front, so what was read is not returned again.
 */
#include "platform/ChildProcess.h"
#include <utility>

qint64 ChildProcess::bytesAvailable(Channel channel) const
{
    return buffer(channel).size();
}

QByteArray ChildProcess::read(Channel channel, qint64 maxBytes)
{
    QByteArray &b = buffer(channel);
    if (maxBytes <= 0)
        return {};
    const QByteArray head = b.left(maxBytes);
    b.remove(0, head.size());
    return head;
}

QByteArray ChildProcess::readAll(Channel channel)
{
    return std::exchange(buffer(channel), QByteArray());
}

bool ChildProcess::canReadLine(Channel channel) const
{
    return buffer(channel).contains('\n');
}

QByteArray ChildProcess::readLine(Channel channel)
{
    QByteArray &b = buffer(channel);
    const qsizetype end = b.indexOf('\n');
    // An unfinished line stays buffered. A blank line also gives an empty result; canReadLine()
    // tells them apart.
    if (end < 0)
        return {};
    QByteArray line = b.left(end);
    b.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void ChildProcess::received(Channel channel, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    buffer(channel) += bytes;
    // Emitted after the append, so a directly connected slot can already read these bytes.
    Q_EMIT outputReady(channel);
}
