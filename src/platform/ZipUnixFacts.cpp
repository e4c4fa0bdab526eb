/*
 * Collects from the central directory of a ZIP the names of Unix symbolic links and executables.
 * of() opens the file, has locate() find the directory through the end record or its ZIP64 form,
 * then goes through the entries once and keeps just the names that need special treatment. An
 * early return can leave names already gathered in the sets, so the read flag tells whether they
 * are complete.
 */
#include "platform/ZipUnixFacts.h"
#include <QFile>
#include <QtEndian>

namespace {

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
quint64 u64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

constexpr int kEndRecord = 22; // end of central directory, without its comment
constexpr int kMaxComment = 0xFFFF;
constexpr int kEntryHead = 46; // central directory entry, without its names
constexpr quint16 kUnixHost = 3;
constexpr quint16 kUtf8Names = 1 << 11;

struct Directory {
    quint64 entries = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// Where the central directory lies, from the end record (and its ZIP64
// form when the plain one is full).
bool locate(QFile &f, Directory &d)
{
    const qint64 tail = std::min<qint64>(f.size(), kEndRecord + kMaxComment);
    if (tail < kEndRecord || !f.seek(f.size() - tail))
        return false;
    const QByteArray end = f.read(tail);
    // The last place where a whole 22-byte record fits; the loop moves from there towards the
    // start, and -1 means that none was found.
    qsizetype at = end.size() - kEndRecord;
    for (; at >= 0; --at)
        if (end.at(at) == 'P' && end.mid(at, 4) == QByteArray("PK\x05\x06", 4)
            && at + kEndRecord + u16(end.constData() + at + 20) == end.size())
            break;
    if (at < 0)
        return false;
    const char *e = end.constData() + at;
    d.entries = u16(e + 10);
    d.size = u32(e + 12);
    d.offset = u32(e + 16);
    // Any full field sends the search on to the ZIP64 record, which then replaces all three
    // values.
    if (d.entries != 0xFFFF && d.size != 0xFFFFFFFF && d.offset != 0xFFFFFFFF)
        return true;
    // ZIP64: a locator just before the end record names the larger record.
    const qint64 endAt = f.size() - tail + at;
    if (endAt < 20 || !f.seek(endAt - 20))
        return false;
    const QByteArray locator = f.read(20);
    if (locator.size() != 20 || !locator.startsWith(QByteArray("PK\x06\x07", 4)))
        return false;
    // Bytes 8 to 15 of the locator hold the position of the ZIP64 end record, counted from the
    // start of the file.
    if (!f.seek(static_cast<qint64>(u64(locator.constData() + 8))))
        return false;
    const QByteArray big = f.read(56);
    if (big.size() != 56 || !big.startsWith(QByteArray("PK\x06\x06", 4)))
        return false;
    d.entries = u64(big.constData() + 32);
    d.size = u64(big.constData() + 40);
    d.offset = u64(big.constData() + 48);
    return true;
}

} // namespace

ZipUnixFacts ZipUnixFacts::of(const QString &zipPath)
{
    ZipUnixFacts facts;
    QFile f(zipPath);
    Directory d;
    if (!f.open(QIODevice::ReadOnly) || !locate(f, d) || d.offset + d.size > quint64(f.size())
        || !f.seek(static_cast<qint64>(d.offset)))
        return facts;
    for (quint64 i = 0; i < d.entries; ++i) {
        char head[kEntryHead];
        if (f.read(head, kEntryHead) != kEntryHead || QByteArray(head, 4) != QByteArray("PK\x01\x02", 4))
            return facts;
        const int nameLength = u16(head + 28);
        // Neither part is used here, but both must be passed over to reach the next entry.
        const int skip = u16(head + 30) + u16(head + 32); // extra field and comment
        const QByteArray name = f.read(nameLength);
        if (name.size() != nameLength || f.skip(skip) != skip)
            return facts;
        // On other systems the upper attribute bits are not taken as a Unix mode. The entry has
        // been read to its end by now, so continue is in step with the file.
        if (u16(head + 4) >> 8 != kUnixHost)
            continue;
        const quint32 mode = u32(head + 38) >> 16;
        // The mask keeps the file type: 0120777 gives 0120000, a link. Links usually carry execute
        // bits too, so the type is tested first and a link goes only into links.
        const bool isLink = (mode & 0170000) == 0120000;
        if (!isLink && !(mode & 0100))
            continue;
        const QString stored = (u16(head + 8) & kUtf8Names) ? QString::fromUtf8(name) : QString::fromLocal8Bit(name);
        (isLink ? facts.links : facts.executables).insert(stored);
    }
    // Reached only after the last entry, so a directory with no entries also counts as read.
    facts.read = true;
    return facts;
}
