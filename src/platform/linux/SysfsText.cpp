/*
 * Reads a whole file as UTF-8; a failed open looks like an empty file.
 */
#include "platform/linux/SysfsText.h"
#include <QFile>

namespace SysfsText {

QString read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace SysfsText
