/*
 * Reads the machine's serial-port map and turns its text values into entries. Both methods open
 * the key afresh and close it before returning. A key that cannot be opened gives an empty list,
 * so exists() is what tells a missing map from an empty one.
 */
#include "platform/windows/RegistrySerialPortMap.h"
#include "platform/windows/WinApi.h"
#include <vector>

namespace {
const wchar_t *const kMap = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
}

bool RegistrySerialPortMap::exists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMap, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

QList<SerialPortMap::Entry> RegistrySerialPortMap::entries()
{
    QList<Entry> out;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMap, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return out;
    DWORD nameMax = 0;
    DWORD dataMax = 0;
    if (RegQueryInfoKeyW(
            key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nameMax, &dataMax, nullptr, nullptr)
        == ERROR_SUCCESS) {
        // nameMax counts characters without the ending zero, dataMax counts bytes. "COM1" stored
        // with its zero is 10 bytes, so data gets 10 / 2 + 1 = 6 characters.
        std::vector<wchar_t> name(nameMax + 1);
        std::vector<wchar_t> data(dataMax / sizeof(wchar_t) + 1);
        for (DWORD i = 0;; ++i) {
            // RegEnumValueW overwrites both lengths with what it used, so they are set again each
            // round.
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            const LSTATUS status = RegEnumValueW(
                key, i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &dataSize);
            // The end of the values stops the loop, and so does an error, keeping the entries read
            // so far.
            if (status != ERROR_SUCCESS)
                break;
            if (type != REG_SZ)
                continue;
            qsizetype length = static_cast<qsizetype>(dataSize / sizeof(wchar_t));
            // The stored size may include ending zeros: 10 bytes give 5, trimmed to 4 for "COM1".
            while (length > 0 && data[static_cast<size_t>(length - 1)] == L'\0')
                --length;
            out << Entry{QString::fromWCharArray(name.data(), static_cast<qsizetype>(nameLength)),
                QString::fromWCharArray(data.data(), length)};
        }
    }
    RegCloseKey(key);
    return out;
}
