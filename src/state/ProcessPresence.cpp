#include "state/ProcessPresence.h"

namespace ProcessPresence {

bool isRunning(const QString &exeFileName, const QStringList &captions)
{
    if (exeFileName.isEmpty()) // an empty name names no program
        return false;
    return captions.join(QString()).toUpper().contains(exeFileName.toUpper());
}

} // namespace ProcessPresence
