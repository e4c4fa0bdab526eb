/*
 * Builds flags and default texts on the virtual reads and writes.
 */
#include "platform/Registry.h"

bool Registry::readFlag(const QString &key, const QString &name) const
{
    const auto value = readInt(key, name);
    return value.has_value() && *value != 0;
}

bool Registry::writeFlag(const QString &key, const QString &name, bool value)
{
    // The key is created first because a write into a missing key can be refused, as
    // MemoryRegistry does.
    return createKey(key) && writeInt(key, name, value ? 1 : 0);
}

QString Registry::readTextOrEmpty(const QString &key, const QString &name) const
{
    return readText(key, name).value_or(QString());
}
