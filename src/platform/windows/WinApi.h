#pragma once
// The Windows API for the backends of this folder, without the names that
// clash with Qt and the standard library (min, max, ...).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <QString>
#include <string>
#include <windows.h>

namespace WinApi {
// A QString's text as the API's wide strings (valid while the QString lives).
inline const wchar_t *wide(const QString &s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}
// The same with '/' turned into '\\' (paths handed to the API).
inline std::wstring nativePath(const QString &s)
{
    QString n = s;
    n.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return n.toStdWString();
}
} // namespace WinApi
