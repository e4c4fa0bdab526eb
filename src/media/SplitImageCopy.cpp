/*
 * Takes one image out of a package and puts it on the pendrive as .swm parts, by way of a scratch
 * folder. copy() checks the stored name, extracts that image alone, splits it and lists the parts
 * it finds; the first step that fails returns with its reason in error. The scratch folder is
 * deleted when copy() returns, on success or failure.
 */
#include "media/SplitImageCopy.h"
#include "platform/Archive.h"
#include "platform/BackgroundCall.h"
#include "transfers/BackgroundArchive.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace SplitImageCopy {

QString firstPart(const QString &root, const QString &storedImage)
{
    const QString rel = Archive::safeRelativePath(storedImage);
    if (rel.isEmpty())
        return {};
    const QFileInfo image(QDir(root).filePath(rel));
    // Only the last suffix is replaced, so "a.b.wim" becomes "a.b.swm".
    return image.dir().filePath(image.completeBaseName() + QStringLiteral(".swm"));
}

Result copy(QObject *context, const QString &package, const QString &storedImage, const QString &root,
    const QString &scratchParent, int partMiB)
{
    Result r;
    const QString first = firstPart(root, storedImage);
    if (first.isEmpty()) {
        r.error = QStringLiteral("nome de imagem recusado: ") + storedImage;
        return r;
    }
    QTemporaryDir scratch(QDir(scratchParent).filePath(QStringLiteral("restovo-wim-XXXXXX")));
    if (!scratch.isValid()) {
        r.error = QStringLiteral("pasta temporária não criada em ") + scratchParent;
        return r;
    }
    Archive::Limits only;
    // The filter compares the name exactly as stored in the package, while the path on disk below
    // uses its checked relative form; the two may differ.
    only.wanted = [storedImage](const QString &stored) { return stored == storedImage; };
    const Archive::Result unpacked = BackgroundArchive::extract(
        context, package, scratch.path(), [](const Archive::Progress &) {}, only);
    const QString wim = scratch.filePath(Archive::safeRelativePath(storedImage));
    if (!unpacked.ok || !QFileInfo(wim).isFile()) {
        r.error = QStringLiteral("imagem não extraída: ") + (unpacked.error.isEmpty() ? storedImage : unpacked.error);
        return r;
    }
    QDir().mkpath(QFileInfo(first).absolutePath());
    // The paths are captured by value, so the background work holds its own copies.
    r.error = BackgroundCall::run([wim, first, partMiB] { return WimSplit::split(wim, first, partMiB); });
    if (!r.error.isEmpty())
        return r;
    for (const QString &part : WimSplit::parts(first))
        r.parts << QDir(root).relativeFilePath(part);
    // A split that reports no error but leaves no parts to list still counts as a failure.
    r.ok = !r.parts.isEmpty();
    if (!r.ok)
        r.error = QStringLiteral("nenhuma parte gravada em ") + first;
    return r;
}

} // namespace SplitImageCopy
