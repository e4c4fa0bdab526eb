#include "media/MediaPackage.h"
#include "transfers/UrlOperations.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MediaPackage {

QString path(const QString &isoDir, const QString &isoLink)
{
    return isoDir + UrlOperations::ExtractFileNameFromURL(isoLink);
}

bool isZip(const QString &packagePath)
{
    return QFileInfo(packagePath).suffix().toLower() == QLatin1String("zip");
}

bool isArchive(const QString &packagePath)
{
    const QString ext = QFileInfo(packagePath).suffix().toLower();
    return ext == QLatin1String("zip") || ext == QLatin1String("rar");
}

CopyResult copyNewerWins(const QString &source, const QString &folder, qint64 freeBytes)
{
    CopyResult r;
    const QFileInfo src(source);
    if (!src.isFile()) {
        r.error = QStringLiteral("pacote não encontrado: ") + source;
        return r;
    }
    const QString dest = QDir(folder).filePath(src.fileName());
    const QFileInfo existing(dest);
    if (existing.exists() && existing.lastModified() > src.lastModified()) {
        r.ok = true;
        r.keptNewer = true;
        return r;
    }
    const qint64 reclaimed = existing.exists() ? existing.size() : 0;
    if (freeBytes >= 0 && src.size() > freeBytes + reclaimed) {
        r.error = QStringLiteral("espaço insuficiente no pendrive");
        return r;
    }
    const QString partial = dest + QStringLiteral(".restovo-part");
    QFile::remove(partial);
    QFile in(source);
    QFile out(partial);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("não foi possível abrir ") + (in.isOpen() ? partial : source);
        return r;
    }
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (out.write(buf) != buf.size()) {
            out.close();
            QFile::remove(partial);
            r.error = QStringLiteral("falha ao gravar no pendrive: ") + out.errorString();
            return r;
        }
    }
    if (!out.flush()) {
        out.close();
        QFile::remove(partial);
        r.error = QStringLiteral("falha ao gravar no pendrive");
        return r;
    }
    // the copy keeps the source's time, so a later copy can tell which is newer
    out.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
    out.close();
    QFile::remove(dest);
    if (!QFile::rename(partial, dest)) {
        QFile::remove(partial);
        r.error = QStringLiteral("falha ao gravar no pendrive");
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace MediaPackage
