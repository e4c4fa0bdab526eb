/*
 * Reads and writes the program's settings in one INI file, whose path is worked out again on each
 * call.
 */
#include "platform/AppSettings.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include <QSettings>

namespace AppSettings {

QString filePath()
{
    const QString overridden = Platform::environment().variable(QStringLiteral("RESTOVO_SETTINGS"));
    if (!overridden.isEmpty())
        return overridden;
    // Joined without a separator, so workingFolder() must end with one.
    return Platform::environment().workingFolder() + QStringLiteral("restovo.ini");
}

QVariant value(const QString &key, const QVariant &builtInDefault)
{
    // Opened per call; no settings object is shared between callers.
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key, builtInDefault);
}

QString text(const QString &key, const QString &builtInDefault)
{
    return value(key, builtInDefault).toString();
}

void setValue(const QString &key, const QVariant &v)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(key, v);
}

} // namespace AppSettings
