#pragma once
#include "platform/Registry.h"
#include <QMap>
#include <QVariant>

// Registry kept in memory: the test double, and the base of the file-backed one.
class MemoryRegistry : public Registry {
public:
    bool keyExists(const QString &key) const override;
    bool createKey(const QString &key) override;
    bool deleteKey(const QString &key) override;
    std::optional<qint32> readInt(const QString &key, const QString &name) const override;
    std::optional<QString> readText(const QString &key, const QString &name) const override;
    bool writeInt(const QString &key, const QString &name, qint32 value) override;
    bool writeText(const QString &key, const QString &name, const QString &value) override;
    bool deleteValue(const QString &key, const QString &name) override;

    // Tests make changes fail (reported as failed), or get lost although
    // reported as stored (a store that cannot be trusted).
    bool failWrites = false;
    bool loseWrites = false;

protected:
    // Keeps the values after a change; false when they could not be kept,
    // and the change is then undone.
    virtual bool changed() { return true; }
    // key (case-insensitive, stored lower-cased) -> value name (lower-cased) -> value
    using Keys = QMap<QString, QMap<QString, QVariant>>;
    Keys m_keys;

private:
    // Applies `change` to the values and keeps them, or leaves them as they were.
    template <typename Change>
    bool apply(Change change);
};
