#pragma once
#include <QString>
#include <optional>

// The per-user settings key (HKCU "SOFTWARE\Bel-Restovo" on Windows).
// No operation throws: reads of a missing key or value give nothing; a
// change answers whether it was stored, and one that was not stored leaves
// the values as they were. Callers that may go on regardless ignore it.
class Registry {
public:
    virtual ~Registry() = default;

    virtual bool keyExists(const QString &key) const = 0;
    virtual bool createKey(const QString &key) = 0;
    virtual bool deleteKey(const QString &key) = 0;

    virtual std::optional<qint32> readInt(const QString &key, const QString &name) const = 0;
    virtual std::optional<QString> readText(const QString &key, const QString &name) const = 0;
    virtual bool writeInt(const QString &key, const QString &name, qint32 value) = 0;
    virtual bool writeText(const QString &key, const QString &name, const QString &value) = 0;
    virtual bool deleteValue(const QString &key, const QString &name) = 0;

    // Flags are 32-bit 0/1; any non-zero value reads true, anything missing false.
    bool readFlag(const QString &key, const QString &name) const;
    bool writeFlag(const QString &key, const QString &name, bool value);
    QString readTextOrEmpty(const QString &key, const QString &name) const;
};

namespace RegistryKeys {
inline const QString restovo = QStringLiteral("SOFTWARE\\Bel-Restovo");
}
