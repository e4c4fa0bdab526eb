#pragma once
#include "platform/WimSplit.h"
#include <QString>
#include <QStringList>

class QObject;

// Puts a Windows image too large for the media volume onto the pendrive as
// split parts: the image is unpacked from the package into a scratch folder
// on the computer, split into the image's own folder on the pendrive
// ("sources/install.wim" -> "sources/install.swm", "install2.swm", ...),
// and the scratch copy removed. The window keeps turning meanwhile.
namespace SplitImageCopy {

// The first part's path under the pendrive's root for a stored image name.
QString firstPart(const QString &root, const QString &storedImage);

struct Result {
    bool ok = false;
    QString error; // why not, for the log
    QStringList parts; // written, relative to the root
};

Result copy(QObject *context, const QString &package, const QString &storedImage, const QString &root,
    const QString &scratchParent, int partMiB = WimSplit::kPartMiB);

} // namespace SplitImageCopy
