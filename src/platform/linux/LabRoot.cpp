/*
 * Turns the lab's two environment variables into a normalised folder and a usable factor, reading
 * them anew on each call.
 */
#include "platform/linux/LabRoot.h"
#include <QDir>

namespace LabRoot {

QString path()
{
    const QString root = qEnvironmentVariable("RESTOVO_LAB_ROOT");
    if (root.trimmed().isEmpty())
        return {};
    // A relative folder becomes absolute, so "/tmp/x/../lab/" and "/tmp/lab" give the same text
    // and can be compared.
    QString clean = QDir::cleanPath(QDir(root).absolutePath());
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

double clockScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("RESTOVO_CLOCK_SCALE").toDouble(&ok);
    // "0", "-2" and "abc" all give 1.0.
    return ok && scale > 0 ? scale : 1.0;
}

} // namespace LabRoot
