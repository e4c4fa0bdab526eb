#include "platform/MemoryRegistry.h"

// Windows key and value names are case-insensitive.
static QString norm(const QString &s)
{
    return s.toLower();
}

bool MemoryRegistry::keyExists(const QString &key) const
{
    return m_keys.contains(norm(key));
}

bool MemoryRegistry::createKey(const QString &key)
{
    if (failWrites)
        return false;
    if (!m_keys.contains(norm(key))) {
        m_keys.insert(norm(key), {});
        changed();
    }
    return true;
}

void MemoryRegistry::deleteKey(const QString &key)
{
    if (failWrites)
        return;
    if (m_keys.remove(norm(key)) > 0)
        changed();
}

std::optional<qint32> MemoryRegistry::readInt(const QString &key, const QString &name) const
{
    const auto k = m_keys.constFind(norm(key));
    if (k == m_keys.constEnd())
        return std::nullopt;
    const auto v = k->constFind(norm(name));
    if (v == k->constEnd() || v->typeId() != QMetaType::Int)
        return std::nullopt;
    return v->toInt();
}

std::optional<QString> MemoryRegistry::readText(const QString &key, const QString &name) const
{
    const auto k = m_keys.constFind(norm(key));
    if (k == m_keys.constEnd())
        return std::nullopt;
    const auto v = k->constFind(norm(name));
    if (v == k->constEnd() || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

void MemoryRegistry::writeInt(const QString &key, const QString &name, qint32 value)
{
    if (failWrites || !m_keys.contains(norm(key)))
        return;
    m_keys[norm(key)][norm(name)] = QVariant::fromValue<int>(value);
    changed();
}

void MemoryRegistry::writeText(const QString &key, const QString &name, const QString &value)
{
    if (failWrites || !m_keys.contains(norm(key)))
        return;
    m_keys[norm(key)][norm(name)] = QVariant::fromValue<QString>(value);
    changed();
}

void MemoryRegistry::deleteValue(const QString &key, const QString &name)
{
    if (failWrites || !m_keys.contains(norm(key)))
        return;
    if (m_keys[norm(key)].remove(norm(name)) > 0)
        changed();
}
