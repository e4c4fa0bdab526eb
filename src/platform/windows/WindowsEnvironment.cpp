/*
 * Answers questions about the machine and this program through the Windows API: variables,
 * folders, paths and file versions. Paths it returns use '/', while the version calls get native
 * ones. Text that cannot be read comes back empty, and a version that cannot be found comes back
 * as no value. workingFolder() builds on variable(), so an empty variable there means the default
 * folder.
 */
#include "platform/windows/WindowsEnvironment.h"
#include "platform/FileVersionMarker.h"
#include "platform/windows/WinApi.h"
#include <QDir>
#include <QFile>
#include <shlobj.h>
#include <vector>

QString WindowsEnvironment::variable(const QString &name) const
{
    // This size counts the ending zero and the next call's length does not: "abc" gives 4, then 3.
    // An empty variable and an unset one both end as an empty string.
    const DWORD needed = GetEnvironmentVariableW(WinApi::wide(name), nullptr, 0);
    if (needed == 0)
        return {};
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetEnvironmentVariableW(WinApi::wide(name), buffer.data(), needed);
    // A length that reaches the buffer size means the value grew between the two calls.
    if (length == 0 || length >= needed)
        return {};
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
}

QString WindowsEnvironment::specialFolder(int csidl) const
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(path));
}

QString WindowsEnvironment::executablePath() const
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A path that was cut fills the whole buffer, so only a smaller length is complete;
        // otherwise the buffer doubles, 260 to 520 and so on.
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

QString WindowsEnvironment::workingFolder() const
{
    QString root = variable(QStringLiteral("RESTOVO_HOME"));
    if (root.isEmpty())
        root = QStringLiteral("c:/bel-restovo");
    root = QDir::cleanPath(QDir::fromNativeSeparators(root));
    // cleanPath drops an ending '/' except on a root, so "D:\work\" becomes "D:/work" and gets it
    // back, while "D:/" is left alone.
    return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

std::optional<std::pair<quint32, quint32>> WindowsEnvironment::fileVersionWords(const QString &path) const
{
    const std::wstring file = WinApi::nativePath(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size > 0) {
        std::vector<BYTE> data(size);
        VS_FIXEDFILEINFO *info = nullptr;
        UINT infoSize = 0;
        // info points into data, so the words are copied out before data goes. Each word packs two
        // numbers: version 1.2 is 0x00010002.
        if (GetFileVersionInfoW(file.c_str(), 0, size, data.data())
            && VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &infoSize) && info
            && infoSize >= sizeof(VS_FIXEDFILEINFO) && info->dwSignature == 0xFEEF04BD)
            return std::make_pair(quint32(info->dwFileVersionMS), quint32(info->dwFileVersionLS));
    }
    // Our own executables carry the marker rather than a version resource.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
        return std::nullopt;
    const uchar *mapped = f.map(0, f.size());
    if (!mapped)
        return parseFileVersionMarker(f.readAll());
    // fromRawData does not copy, so parsing has to finish before the file is unmapped.
    const auto words =
        parseFileVersionMarker(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), f.size()));
    f.unmap(const_cast<uchar *>(mapped));
    return words;
}
