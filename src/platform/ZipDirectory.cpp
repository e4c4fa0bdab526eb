/*
 * Reads the central directory of a ZIP into a compact list that a front-to-back reader can consult
 * by position. locate() finds the directory through the end record or its ZIP64 form; read() then
 * walks the entries, lets readZip64Extra() replace values too large for 32 bits, and sorts the
 * list by header offset. Names are reduced to hashes, which at() compares before it hands out an
 * entry. One damaged entry makes read() give up the whole directory, since positions would no
 * longer line up.
 */
#include "platform/ZipDirectory.h"
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>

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
constexpr quint32 kFull32 = 0xFFFFFFFF;

struct Extent {
    quint64 entries = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// Where the central directory lies, from the end record (and its ZIP64
// form when the plain one is full).
bool locate(QFile &f, Extent &d)
{
    // The end record is followed only by its comment, so it starts at most 22 + 65535 = 65557
    // bytes before the end of the file.
    const qint64 tail = std::min<qint64>(f.size(), kEndRecord + kMaxComment);
    if (tail < kEndRecord || !f.seek(f.size() - tail))
        return false;
    const QByteArray end = f.read(tail);
    qsizetype at = end.size() - kEndRecord;
    // The search runs backwards from the last possible place. The signature may also occur by
    // chance in the data or comment, so a hit counts only when its comment length (at byte 20)
    // reaches exactly to the end of the file.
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
    // A field with all bits set means that the real value is in the ZIP64 record, and one such
    // field is enough to need it.
    if (d.entries != 0xFFFF && d.size != kFull32 && d.offset != kFull32)
        return true;
    // ZIP64: a locator just before the end record names the larger record.
    const qint64 endAt = f.size() - tail + at;
    // endAt is a position in the file, not in the buffer: for 100000 bytes without a comment, tail
    // is 65557 and at is 65535, so endAt is 99978. The 20-byte locator ends there.
    if (endAt < 20 || !f.seek(endAt - 20))
        return false;
    // Fixed-size records are read into arrays of their size.
    char locator[20];
    if (f.read(locator, sizeof locator) != qint64(sizeof locator) || std::memcmp(locator, "PK\x06\x07", 4) != 0)
        return false;
    if (!f.seek(static_cast<qint64>(u64(locator + 8))))
        return false;
    char big[56];
    if (f.read(big, sizeof big) != qint64(sizeof big) || std::memcmp(big, "PK\x06\x06", 4) != 0)
        return false;
    d.entries = u64(big + 32);
    d.size = u64(big + 40);
    d.offset = u64(big + 48);
    return true;
}

// The ZIP64 extra field holds, in this order, each of the uncompressed
// size, the compressed size and the header offset that is full in the
// plain fields.
void readZip64Extra(
    const QByteArray &extra, quint32 plainSize, quint32 plainCompressed, quint32 plainOffset, ZipDirectory::Entry &e)
{
    // Each block is a 2-byte id, a 2-byte length and that many bytes of data. A block that claims
    // more than is left ends the search, and the entry keeps its plain values.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 id = u16(extra.constData() + at);
        const quint16 length = u16(extra.constData() + at + 2);
        const qsizetype data = at + 4;
        if (data + length > extra.size())
            return;
        if (id == 0x0001) {
            qsizetype field = data;
            auto next = [&]() -> std::optional<quint64> {
                // A field missing from a short block gives nullopt, which leaves the plain value
                // in place.
                if (field + 8 > data + length)
                    return std::nullopt;
                const quint64 v = u64(extra.constData() + field);
                field += 8;
                return v;
            };
            if (plainSize == kFull32)
                if (const auto v = next())
                    e.size = static_cast<qint64>(*v);
            // The compressed size is not kept, but its 8 bytes must be stepped over. With all
            // three fields full, the offset lies 16 bytes into the data; without this call it
            // would be read from byte 8.
            if (plainCompressed == kFull32)
                (void)next();
            if (plainOffset == kFull32)
                if (const auto v = next())
                    e.localOffset = *v;
            return;
        }
        at = data + length;
    }
}

} // namespace

std::optional<ZipDirectory> ZipDirectory::read(const QString &zipPath)
{
    QFile f(zipPath);
    Extent d;
    if (!f.open(QIODevice::ReadOnly) || !locate(f, d) || d.offset + d.size > quint64(f.size())
        || !f.seek(static_cast<qint64>(d.offset)))
        return std::nullopt;
    ZipDirectory dir;
    // The entry count is only the file's claim, so the reservation is also bounded by what fits: a
    // directory of 4600 bytes reserves at most 4600 / 46 + 1 = 101 entries.
    dir.m_entries.reserve(static_cast<size_t>(std::min<quint64>(d.entries, d.size / kEntryHead + 1)));
    for (quint64 i = 0; i < d.entries; ++i) {
        char head[kEntryHead];
        if (f.read(head, kEntryHead) != kEntryHead || std::memcmp(head, "PK\x01\x02", 4) != 0)
            return std::nullopt;
        const int nameLength = u16(head + 28);
        const int extraLength = u16(head + 30);
        const int commentLength = u16(head + 32);
        const QByteArray name = f.read(nameLength);
        const QByteArray extra = f.read(extraLength);
        // read() may return fewer bytes than asked for at the end of the file. The comment is
        // skipped so that the next round starts on an entry signature.
        if (name.size() != nameLength || extra.size() != extraLength || f.skip(commentLength) != commentLength)
            return std::nullopt;
        Entry e;
        const quint32 size = u32(head + 24), compressed = u32(head + 20), offset = u32(head + 42);
        e.size = size;
        e.localOffset = offset;
        if (size == kFull32 || compressed == kFull32 || offset == kFull32)
            readZip64Extra(extra, size, compressed, offset, e);
        // The high byte of this field is the system that made the entry: 0x0314 >> 8 is 3, Unix.
        // Only then do the upper 16 bits of the external attributes count as a mode; otherwise
        // mode stays 0.
        if (u16(head + 4) >> 8 == kUnixHost)
            e.mode = u32(head + 38) >> 16;
        // The hash is taken of the decoded name, so the name given to at() must have been decoded
        // to the same text.
        e.nameHash = qHash((u16(head + 8) & kUtf8Names) ? QString::fromUtf8(name) : QString::fromLocal8Bit(name));
        dir.m_entries.push_back(e);
    }
    // A reader in order meets the entries as their headers lie in the file.
    std::stable_sort(dir.m_entries.begin(), dir.m_entries.end(),
        [](const Entry &a, const Entry &b) { return a.localOffset < b.localOffset; });
    return dir;
}

const ZipDirectory::Entry *ZipDirectory::at(qsizetype index, const QString &storedName) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return nullptr;
    const Entry &e = m_entries[static_cast<size_t>(index)];
    // Both sides use qHash with its default seed, so equal names give equal hashes.
    return e.nameHash == qHash(storedName) ? &e : nullptr;
}
