/*
 * Copies a package to the drive root and turns the result into an outcome and a user message.
 */
#include "media/TelasCopy.h"
#include "media/MediaPackage.h"
#include "platform/Archive.h"
#include <QDir>

namespace TelasCopy {

QString failureMessage(Outcome o)
{
    const QString sep = QStringLiteral("\n\n");
    QString text = Texts::MalSucedida + sep + Texts::Formate;
    if (o == Outcome::CopyFailed)
        text += sep + Texts::Espaco;
    return text;
}

// freeBytes serves only the plain copy, as Archive::extract checks the space by itself. detail may
// be null.
Outcome run(const QString &package, const QString &root, qint64 freeBytes, QString *detail)
{
    // a drive unplugged since it was chosen: its root is never made here
    if (!QDir(root).exists()) {
        if (detail)
            *detail = QStringLiteral("pendrive não encontrado: ") + root;
        return MediaPackage::isArchive(package) ? Outcome::ExtractionFailed : Outcome::CopyFailed;
    }
    if (MediaPackage::isArchive(package)) {
        const Archive::Result r = Archive::extract(package, root);
        if (detail)
            *detail = r.error;
        // One refused entry is enough to fail, even when the rest was extracted, because the media
        // would be incomplete.
        return r.ok && r.refused.isEmpty() ? Outcome::Success : Outcome::ExtractionFailed;
    }
    const MediaPackage::CopyResult c = MediaPackage::copyNewerWins(package, root, freeBytes);
    if (detail)
        *detail = c.error;
    return c.ok ? Outcome::Success : Outcome::CopyFailed;
}

} // namespace TelasCopy
