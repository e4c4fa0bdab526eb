/*
 * Turns each line of a mount table into an entry from its first three fields; lines with fewer are
 * dropped.
 */
#include "platform/linux/MountTable.h"
#include <QStringList>

namespace MountTable {

namespace {
// Works on UTF-8 bytes, as one escape stands for one byte and a character may need several. A
// backslash not followed by an octal number stays as it is.
QString unescape(const QString &field)
{
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            const int code = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += in[i];
    }
    return QString::fromUtf8(out);
}
} // namespace

QList<MountEntry> parse(const QString &text)
{
    QList<MountEntry> out;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splitting comes before decoding, so "/media/My\040Disk" is still one field here.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 3)
            continue;
        out.append({unescape(f[0]), unescape(f[1]), f[2]});
    }
    return out;
}

} // namespace MountTable
