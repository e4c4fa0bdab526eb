#include "media/MediaPackage.h"
#include "transfers/UrlOperations.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // the new file is written beside the old one, which stays whole until
    // the new one replaces it in one step: both must fit at once
    if (freeBytes >= 0 && src.size() > freeBytes) {
        r.error = QStringLiteral("espaço insuficiente no pendrive");
        return r;
    }
    QFile in(source);
    QSaveFile out(dest);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("não foi possível abrir ") + (in.isOpen() ? dest : source);
        return r;
    }
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (out.write(buf) != buf.size()) {
            out.cancelWriting();
            r.error = QStringLiteral("falha ao gravar no pendrive: ") + out.errorString();
            return r;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        r.error = QStringLiteral("falha ao ler o pacote: ") + in.errorString();
        return r;
    }
    // the copy keeps the source's time, so a later copy can tell which is newer
    // (set after the last bytes are out, or their write would set it again)
    if (!out.flush()) {
        out.cancelWriting();
        r.error = QStringLiteral("falha ao gravar no pendrive: ") + out.errorString();
        return r;
    }
    out.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
    if (!out.commit()) {
        r.error = QStringLiteral("falha ao gravar no pendrive: ") + out.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace MediaPackage
