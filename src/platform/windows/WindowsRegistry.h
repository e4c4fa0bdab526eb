#pragma once
#include "platform/Registry.h"
#include "platform/windows/WinApi.h"

// The registry through advapi32, keys relative to one root (the current
// user's hive for the program). Text values are REG_SZ (REG_EXPAND_SZ reads
// as text too, unexpanded), integers REG_DWORD; a value of another type
// reads as missing, as a value that is not there.
class WindowsRegistry : public Registry {
public:
    explicit WindowsRegistry(HKEY root = HKEY_CURRENT_USER);

    bool keyExists(const QString &key) const override;
    bool createKey(const QString &key) override;
    bool deleteKey(const QString &key) override;
    std::optional<qint32> readInt(const QString &key, const QString &name) const override;
    std::optional<QString> readText(const QString &key, const QString &name) const override;
    bool writeInt(const QString &key, const QString &name, qint32 value) override;
    bool writeText(const QString &key, const QString &name, const QString &value) override;
    bool deleteValue(const QString &key, const QString &name) override;

private:
    HKEY m_root;
};
