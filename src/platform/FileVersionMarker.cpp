/*
 * Embeds a version string in the binary, and reads such a string back out of a file's bytes.
 */
#include "platform/FileVersionMarker.h"
#include <QList>

// The marker string lives in every binary linking this file.
extern "C" {
// The attribute keeps the constant in the object file although no code refers to it.
__attribute__((used)) const char restovo_file_version_marker[] = "RVFILEVERSION:" RESTOVO_VERSION;
}

std::optional<std::pair<quint32, quint32>> parseFileVersionMarker(const QByteArray &bytes)
{
    const QByteArray prefix(kFileVersionMarkerPrefix);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = bytes.indexOf(prefix, from);
        if (at < 0)
            return std::nullopt;
        qsizetype end = at + prefix.size();
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '.'))
            ++end;
        const QList<QByteArray> parts = bytes.mid(at + prefix.size(), end - at - prefix.size()).split('.');
        // A bare prefix, such as the search constant itself, gives one empty part and is passed
        // over.
        if (parts.size() == 4) {
            quint32 n[4];
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) {
                const uint v = parts[i].toUInt(&ok);
                ok = ok && v <= 0xFFFF;
                n[i] = v;
            }
            if (ok)
                return std::make_pair((n[0] << 16) | n[1], (n[2] << 16) | n[3]);
        }
        from = at + 1;
    }
}
