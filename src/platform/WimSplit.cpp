/*
 * Runs wimlib-imagex as a child process to cut a WIM into parts, and finds those parts by the
 * names present on disk. split() takes its command line from arguments(), blocks until the program
 * ends, and on failure uses parts() to learn which files to delete.
 */
#include "platform/WimSplit.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace WimSplit {

QStringList arguments(const QString &wim, const QString &firstPart, int partMiB)
{
    return {QStringLiteral("split"), wim, firstPart, QString::number(partMiB)};
}

QStringList parts(const QString &firstPart)
{
    const QFileInfo first(firstPart);
    const QString base = first.completeBaseName();
    const QString suffix = first.suffix();
    QStringList out;
    if (first.isFile())
        out << first.filePath();
    // "install2.swm", "install3.swm", ...: numbered from 2 with no gaps
    for (int n = 2;; ++n) {
        // The number goes between the base name and the last suffix: "install.swm" with n = 2
        // gives "install2.swm". The first missing number ends the list.
        const QString next = first.dir().filePath(base + QString::number(n) + QLatin1Char('.') + suffix);
        if (!QFileInfo(next).isFile())
            break;
        out << next;
    }
    return out;
}

QString split(const QString &wim, const QString &firstPart, int partMiB)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice()); // its progress line only
    p.start(kProgram, arguments(wim, firstPart, partMiB));
    QString error;
    // The -1 lifts the time limit, since splitting a large image can take long.
    if (!p.waitForStarted())
        error = kProgram + QStringLiteral(" não iniciou (pacote wimtools)");
    else if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        error = kProgram + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (!error.isEmpty())
        for (const QString &part : parts(firstPart))
            QFile::remove(part);
    return error;
}

} // namespace WimSplit
