/*
 * Builds the archive in memory: signature, main header, then a header and the raw data for each
 * item in the order added, and an end header. Each header goes through block(), which puts its
 * checksum and size in front. save() writes the result, creating the folder if needed.
 */
#include "RarWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace {

quint32 crc32(const QByteArray &data)
{
    // Built once, on the first call.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes AC
// 02.
void vint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(static_cast<char>(v));
}

// Lowest byte first, whatever the host's byte order.
void u32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// CRC32 of (size + header data), then the size and the data.
QByteArray block(const QByteArray &headerData)
{
    QByteArray sized;
    vint(sized, static_cast<quint64>(headerData.size()));
    sized += headerData;
    QByteArray out;
    u32(out, crc32(sized));
    return out + sized;
}

} // namespace

void RarWriter::addFile(const QString &name, const QByteArray &data)
{
    m_items.append({name, data, false});
}
void RarWriter::addDirectory(const QString &name)
{
    m_items.append({name, {}, true});
}

QByteArray RarWriter::bytes() const
{
    // The length is given because the signature ends in a zero byte, which would otherwise be
    // taken as the terminator.
    QByteArray out("Rar!\x1A\x07\x01\x00", 8);
    QByteArray main;
    vint(main, 1); // main archive header
    vint(main, 0); // header flags
    vint(main, 0); // archive flags
    out += block(main);

    for (const Item &it : m_items) {
        const QByteArray name = it.name.toUtf8();
        QByteArray h;
        vint(h, 2); // file header
        vint(h, 0x02); // a data area follows
        vint(h, static_cast<quint64>(it.data.size()));
        vint(h, it.directory ? 0x01 : 0x04); // directory / data CRC32 present
        // Same as the packed size above, since the data is stored uncompressed.
        vint(h, static_cast<quint64>(it.data.size()));
        vint(h, it.directory ? 040755 : 0100644); // unix mode
        if (!it.directory)
            u32(h, crc32(it.data));
        vint(h, 0); // RAR 5.0, stored, no solid
        vint(h, 1); // host OS: unix
        // Counts UTF-8 bytes, not characters.
        vint(h, static_cast<quint64>(name.size()));
        h += name;
        out += block(h);
        out += it.data;
    }

    QByteArray end;
    vint(end, 5); // end of archive
    vint(end, 0);
    vint(end, 0);
    out += block(end);
    return out;
}

bool RarWriter::save(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
}
