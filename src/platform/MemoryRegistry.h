#pragma once
#include "platform/Registry.h"
#include <QMap>
#include <QVariant>

// Registry kept in memory: the test double, and the base of the file-backed one.
class MemoryRegistry : public Registry {
public:
    bool keyExists(const QString &key) const override;
    bool createKey(const QString &key) override;
    void deleteKey(const QString &key) override;
    std::optional<qint32> readInt(const QString &key, const QString &name) const override;
    std::optional<QString> readText(const QString &key, const QString &name) const override;
    void writeInt(const QString &key, const QString &name, qint32 value) override;
    void writeText(const QString &key, const QString &name, const QString &value) override;
    void deleteValue(const QString &key, const QString &name) override;

    // Tests make writes fail to check that failures are swallowed.
    bool failWrites = false;

protected:
    virtual void changed() { }
    // key (case-insensitive, stored lower-cased) -> value name (lower-cased) -> value
    QMap<QString, QMap<QString, QVariant>> m_keys;
};
