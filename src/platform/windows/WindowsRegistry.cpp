/*
 * Reads and writes registry values under one root key. Each method opens the key it needs with
 * just the rights for that task and closes it again, so no handle is kept between calls. Reads
 * give no value on failure, while writes and deletions report success as a bool. Writing does not
 * create a key: createKey() has to come first.
 */
#include "platform/windows/WindowsRegistry.h"
#include <vector>

namespace {
// An open key, closed when it goes out of scope.
class OpenKey {
public:
    OpenKey(HKEY root, const QString &key, REGSAM access)
    {
        if (RegOpenKeyExW(root, WinApi::wide(key), 0, access, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle twice.
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;
    explicit operator bool() const { return m_key != nullptr; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};
} // namespace

WindowsRegistry::WindowsRegistry(HKEY root) : m_root(root) { }

bool WindowsRegistry::keyExists(const QString &key) const
{
    // The temporary closes the key at once. A key that exists but may not be read counts as
    // missing here.
    return bool(OpenKey(m_root, key, KEY_READ));
}

bool WindowsRegistry::createKey(const QString &key)
{
    HKEY h = nullptr;
    // An existing key is opened rather than replaced, so calling this again succeeds and keeps its
    // values.
    if (RegCreateKeyExW(m_root, WinApi::wide(key), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &h, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool WindowsRegistry::deleteKey(const QString &key)
{
    // The key with everything under it; a key that is not there is gone already.
    const LSTATUS tree = RegDeleteTreeW(m_root, WinApi::wide(key));
    if (tree != ERROR_SUCCESS && tree != ERROR_FILE_NOT_FOUND)
        return false;
    // Makes sure the key itself is gone too; not finding it is success, since the call above may
    // have removed it.
    const LSTATUS self = RegDeleteKeyW(m_root, WinApi::wide(key));
    return self == ERROR_SUCCESS || self == ERROR_FILE_NOT_FOUND;
}

std::optional<qint32> WindowsRegistry::readInt(const QString &key, const QString &name) const
{
    OpenKey k(m_root, key, KEY_QUERY_VALUE);
    if (!k)
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // size goes in as the room available and comes back as the bytes stored, so a REG_DWORD of
    // another length is turned away.
    if (RegQueryValueExW(k.get(), WinApi::wide(name), nullptr, &type, reinterpret_cast<BYTE *>(&value), &size)
            != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof(value))
        return std::nullopt;
    // The bits are kept as they are: 0xFFFFFFFF reads as -1, and writeInt() stores -1 as the same
    // bits.
    return static_cast<qint32>(value);
}

std::optional<QString> WindowsRegistry::readText(const QString &key, const QString &name) const
{
    OpenKey k(m_root, key, KEY_QUERY_VALUE);
    if (!k)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer the call reports only the type and the size in bytes.
    if (RegQueryValueExW(k.get(), WinApi::wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The value may change between the two calls: read until it fits.
    std::vector<wchar_t> buffer;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        // The extra character leaves room for an odd byte count. When the value has grown, the
        // failed call leaves the new size in size, and the next round allocates by it.
        buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegQueryValueExW(
            k.get(), WinApi::wide(name), nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size);
    }
    // The type is checked again because the value may have been replaced since the first call.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // Stored strings need not end in a zero, and may end in several.
    qsizetype length = static_cast<qsizetype>(size / sizeof(wchar_t));
    while (length > 0 && buffer[static_cast<size_t>(length - 1)] == L'\0')
        --length;
    return QString::fromWCharArray(buffer.data(), length);
}

bool WindowsRegistry::writeInt(const QString &key, const QString &name, qint32 value)
{
    OpenKey k(m_root, key, KEY_SET_VALUE);
    if (!k)
        return false;
    const DWORD v = static_cast<DWORD>(value);
    return RegSetValueExW(k.get(), WinApi::wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof(v))
        == ERROR_SUCCESS;
}

bool WindowsRegistry::writeText(const QString &key, const QString &name, const QString &value)
{
    OpenKey k(m_root, key, KEY_SET_VALUE);
    if (!k)
        return false;
    // The size is in bytes and includes the ending zero: "COM1" takes (4 + 1) * 2 = 10.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(k.get(), WinApi::wide(name), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.utf16()), bytes)
        == ERROR_SUCCESS;
}

bool WindowsRegistry::deleteValue(const QString &key, const QString &name)
{
    OpenKey k(m_root, key, KEY_SET_VALUE);
    // If the key is missing, the value is gone already and that is success; a key that is there
    // but cannot be opened for writing is a failure.
    if (!k)
        return keyExists(key) ? false : true;
    const LSTATUS status = RegDeleteValueW(k.get(), WinApi::wide(name));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
