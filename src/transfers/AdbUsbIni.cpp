/*
 * Builds the path of the adb vendor file and rewrites that file from a fixed list. write creates
 * the folder, removes the old file and writes the lines in turn, giving up with false at the first
 * step that fails. It does not restore an earlier file when a later step fails.
 */
#include "transfers/AdbUsbIni.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AdbUsbIni {

const QStringList &lines()
{
    // 1F3A twice on purpose: once in lower and once in upper case.
    static const QStringList l{QStringLiteral("VID_0E8D"), QStringLiteral("VID_0BB4"), QStringLiteral("VID_1782"),
        QStringLiteral("VID_1f3a"), QStringLiteral("VID_2207"), QStringLiteral("VID_18d1"), QStringLiteral("VID_03f0"),
        QStringLiteral("VID_071b"), QStringLiteral("VID_10d6"), QStringLiteral("VID_05C6"), QStringLiteral("VID_1F3A")};
    return l;
}

static QString androidFolder(const QString &homeFolder)
{
    return QDir(homeFolder).filePath(QStringLiteral(".android"));
}

QString filePath(const QString &homeFolder)
{
    return QDir(androidFolder(homeFolder)).filePath(QStringLiteral("adb_usb.ini"));
}

bool write(const QString &homeFolder)
{
    // An empty home would otherwise resolve to a folder relative to the current one.
    if (homeFolder.isEmpty())
        return false;
    const QString folder = androidFolder(homeFolder);
    if (!QDir().mkpath(folder))
        return false;
    const QString path = filePath(homeFolder);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return false;
    QFile f(path);
    // Text mode: the platform's own line break (CR LF on Windows).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    bool ok = true;
    // The count covers the bytes handed in, not an added CR: "VID_0E8D" must report 9. After one
    // failure the && skips the remaining writes.
    for (const QString &line : lines())
        ok = ok && f.write(line.toLatin1() + '\n') == line.size() + 1;
    // Writes are buffered, so a full disk may show only at the flush or the close; that is why the
    // error is read after both.
    ok = ok && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

} // namespace AdbUsbIni
