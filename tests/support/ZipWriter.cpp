/*
 * Collects entries in memory and builds the archive as one byte array. Each local header and its
 * data go to one buffer while the matching central directory record grows in a second, which is
 * appended after the last entry; the end records then say where that directory lies. The order of
 * the put16 and put32 calls is the file layout, so a call moved, dropped or given another width
 * shifts every field after it.
 */
#include "ZipWriter.h"
#include <QFile>
#include <QtEndian>

namespace {

// The CRC-32 that ZIP uses, one table lookup per byte. The table is built on the first call by
// eight shift-and-xor steps per entry. The register starts as all ones and is inverted at the end,
// so empty input gives 0.
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

void ZipWriter::addFile(const QString &name, const QByteArray &data)
{
    // The mode is the full Unix one in octal, file type bits included. The empty array marks the
    // entry as stored, and -1 declares the real size.
    m_items.append({name, data, 0100644, {}, -1});
}

void ZipWriter::addExecutable(const QString &name, const QByteArray &data)
{
    m_items.append({name, data, 0100755, {}, -1});
}

void ZipWriter::addDirectory(const QString &name)
{
    m_items.append({name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/'), {}, 040755, {}, -1});
}

void ZipWriter::addSymlink(const QString &name, const QString &target)
{
    // A link is an entry whose data is the target path; the type bits 012 in the mode tell an
    // unpacker to make a link of it.
    m_items.append({name, target.toUtf8(), 0120777, {}, -1});
}

void ZipWriter::addDeflated(const QString &name, const QByteArray &data, qint64 declaredSize)
{
    // qCompress gives a 4-byte length and a zlib stream; ZIP takes the raw
    // deflate data between the zlib header (2 bytes) and its checksum (4).
    const QByteArray z = qCompress(data, 9);
    // Offset 6 skips length and header, and 10 is those 6 plus the checksum: 50 bytes from
    // qCompress leave 40. The plain data is kept as well, for the CRC and the real size.
    m_items.append({name, data, 0100644, z.mid(6, z.size() - 10), declaredSize});
}

QByteArray ZipWriter::bytes() const
{
    QByteArray out, central;
    // DOS format: hours from bit 11, minutes from bit 5, so 9:05; years since 1980 from bit 9,
    // month from bit 5, then the day. Fixed values make equal entries give equal bytes.
    const quint16 time = (9 << 11) | (5 << 5), date = ((2026 - 1980) << 9) | (1 << 5) | 2;
    for (const Item &it : m_items) {
        const QByteArray name = it.name.toUtf8();
        const quint32 crc = crc32(it.data);
        // Taken before the local header is written, because the central record must point at the
        // header's first byte.
        const quint32 offset = static_cast<quint32>(out.size());
        const bool deflated = !it.deflated.isEmpty();
        const QByteArray &payload = deflated ? it.deflated : it.data;
        // Only the uncompressed size can be overridden; the CRC and the payload size stay true.
        const quint32 size = static_cast<quint32>(it.declaredSize >= 0 ? it.declaredSize : it.data.size());
        const quint16 method = deflated ? 8 : 0;
        // A deflated entry may leave its sizes to a record after its data,
        // as a writer that cannot seek back does.
        const bool later = m_sizesAfterData && deflated;
        // 0x0008 announces the record after the data, 0x0800 the UTF-8 name; 0x0808 is both.
        const quint16 flags = later ? 0x0808 : 0x0800; // UTF-8 names
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put16(out, time);
        put16(out, date);
        put32(out, later ? 0 : crc);
        put32(out, later ? 0 : static_cast<quint32>(payload.size()));
        put32(out, later ? 0 : size);
        put16(out, static_cast<quint16>(name.size()));
        put16(out, 0);
        out += name;
        out += payload;
        if (later) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, static_cast<quint32>(payload.size()));
            put32(out, size);
        }

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | 20); // made on Unix: the mode is in the external attributes
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put16(central, time);
        put16(central, date);
        put32(central, crc);
        put32(central, static_cast<quint32>(payload.size()));
        put32(central, size);
        put16(central, static_cast<quint16>(name.size()));
        // Four empty fields follow: extra data, comment, disk number and internal attributes.
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The Unix mode sits in the upper half of the external attributes: 0100644 is 0x81A4 and
        // becomes 0x81A40000.
        put32(central, it.mode << 16);
        put32(central, offset);
        central += name;
    }
    const quint32 centralOffset = static_cast<quint32>(out.size());
    out += central;
    if (m_zip64End) {
        const quint32 recordOffset = static_cast<quint32>(out.size());
        auto put64 = [&out](quint64 v) {
            // Low half first, to keep the whole value little-endian.
            put32(out, static_cast<quint32>(v));
            put32(out, static_cast<quint32>(v >> 32));
        };
        put32(out, 0x06064b50);
        // Two 2-byte, two 4-byte and four 8-byte fields follow: 4 + 8 + 32 = 44.
        put64(44); // the record's size after this field
        put16(out, (3 << 8) | 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(quint64(m_items.size()));
        put64(quint64(m_items.size()));
        put64(quint64(central.size()));
        put64(centralOffset);
        put32(out, 0x07064b50); // its locator
        put32(out, 0);
        put64(recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // All ones in a field sends the reader to the ZIP64 record for the real value.
    put16(out, m_zip64End ? 0xFFFF : static_cast<quint16>(m_items.size()));
    put16(out, m_zip64End ? 0xFFFF : static_cast<quint16>(m_items.size()));
    put32(out, m_zip64End ? 0xFFFFFFFF : static_cast<quint32>(central.size()));
    put32(out, m_zip64End ? 0xFFFFFFFF : centralOffset);
    put16(out, 0);
    return out;
}

bool ZipWriter::save(const QString &path) const
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
}
