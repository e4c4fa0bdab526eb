/*
 * Cuts each line at its first separator, so a later one stays in the text; lines without one are
 * kept whole.
 */
#include "OperationLog.h"

namespace OperationLog {

QStringList texts(const QString &log)
{
    static const QString separator = QStringLiteral("  -  ");
    QStringList lines;
    for (const QString &l : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype cut = l.indexOf(separator);
        lines << (cut >= 0 ? l.mid(cut + separator.size()) : l);
    }
    return lines;
}

} // namespace OperationLog
