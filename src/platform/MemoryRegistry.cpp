/*
 * Holds the keys and their values in one nested map. Changes go through apply(), which copies the
 * map, runs the change, asks changed() to keep it and puts the copy back when that fails; reads go
 * straight to the map. Names pass through norm() on both sides, so a lookup finds a name however
 * it was spelled when written.
 */
#include "platform/MemoryRegistry.h"

// Windows key and value names are case-insensitive.
static QString norm(const QString &s)
{
    return s.toLower();
}

template <typename Change>
bool MemoryRegistry::apply(Change change)
{
    if (failWrites)
        return false;
    // Answers true without touching the map or calling changed(), so a later read still gives the
    // old value.
    if (loseWrites)
        return true;
    const Keys before = m_keys;
    change(m_keys);
    if (changed())
        return true;
    m_keys = before;
    return false;
}

bool MemoryRegistry::keyExists(const QString &key) const
{
    return m_keys.contains(norm(key));
}

bool MemoryRegistry::createKey(const QString &key)
{
    // insert() would replace an existing key's values with an empty map, so a key already there is
    // left alone. With failWrites set it goes on to apply(), which reports the failure.
    if (m_keys.contains(norm(key)) && !failWrites)
        return true;
    return apply([&](Keys &keys) { keys.insert(norm(key), {}); });
}

bool MemoryRegistry::deleteKey(const QString &key)
{
    // Keys are stored flat: only this exact entry goes, and a longer key path beginning with it
    // stays.
    return apply([&](Keys &keys) { keys.remove(norm(key)); });
}

std::optional<qint32> MemoryRegistry::readInt(const QString &key, const QString &name) const
{
    const auto k = m_keys.constFind(norm(key));
    if (k == m_keys.constEnd())
        return std::nullopt;
    const auto v = k->constFind(norm(name));
    // The stored type must match: the text "5" read as a number gives nothing, not 5.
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

bool MemoryRegistry::writeInt(const QString &key, const QString &name, qint32 value)
{
    if (!m_keys.contains(norm(key)))
        return false;
    return apply([&](Keys &keys) { keys[norm(key)][norm(name)] = QVariant::fromValue<int>(value); });
}

bool MemoryRegistry::writeText(const QString &key, const QString &name, const QString &value)
{
    if (!m_keys.contains(norm(key)))
        return false;
    return apply([&](Keys &keys) { keys[norm(key)][norm(name)] = QVariant::fromValue<QString>(value); });
}

bool MemoryRegistry::deleteValue(const QString &key, const QString &name)
{
    // Deleting from a missing key counts as done, since the value is already absent.
    if (!m_keys.contains(norm(key)))
        return !failWrites;
    return apply([&](Keys &keys) { keys[norm(key)].remove(norm(name)); });
}
