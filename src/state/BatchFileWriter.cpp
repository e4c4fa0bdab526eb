/*
 * Normalizes the line breaks of a command text and saves it through QSaveFile, so an earlier file
 * is replaced only when the commit succeeds.
 */
#include "state/BatchFileWriter.h"
#include <QRegularExpression>
#include <QSaveFile>

namespace BatchFileWriter {

bool write(const QString &fileName, const QString &command)
{
    // The pair comes first in the pattern, so CR LF counts as one break and not two.
    QStringList lines = command.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty()) // a final line break ends the last line
        lines.removeLast();
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toUtf8() + "\r\n";
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no check here: commit() then returns false.
    f.write(bytes);
    return f.commit();
}

} // namespace BatchFileWriter
