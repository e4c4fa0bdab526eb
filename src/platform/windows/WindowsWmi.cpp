/*
 * Runs WQL queries against the local WMI service and turns each result object into a WmiRow.
 * tryQuery() sets up COM, connects to ROOT\CIMV2, sends the query and fetches the objects one by
 * one; toQVariant() converts each property. Small owner classes release the COM objects and
 * strings on every return path. A failed step gives no value, which query() flattens to an empty
 * list.
 */
#include "platform/windows/WindowsWmi.h"
#include "platform/windows/WinApi.h"
#include <QDebug>
#include <QVariantList>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

namespace {
// COM on this thread for the length of one query. A thread that already has
// another model (the window thread is single-threaded) keeps it.
class ComScope {
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) { }
    ~ComScope()
    {
        // Each successful CoInitializeEx, even on a thread already initialised, needs one
        // CoUninitialize. RPC_E_CHANGED_MODE is a failure code, so a thread with another model is
        // not uninitialised here.
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Holds one COM reference and releases it at the end. Copying is barred because two owners would
// release the same reference twice.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    // For calls that return an interface through a pointer. It does not release what is held, so
    // use it only while the pointer is still empty.
    T **out() { return &m_p; }
    T *operator->() const { return m_p; }
    T *get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

// COM strings carry their length in front of the text, so a plain wide string cannot stand in for
// one. This owns such a copy.
class Bstr {
public:
    explicit Bstr(const QString &s) : m_b(SysAllocString(WinApi::wide(s))) { }
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    BSTR get() const { return m_b; }

private:
    BSTR m_b;
};

// p points at the value itself, which for VT_BSTR is the string pointer. Integers all become
// qlonglong, so callers meet one integer type; an unlisted type gives an invalid QVariant.
QVariant scalar(VARTYPE type, const void *p)
{
    switch (type) {
    case VT_BSTR: return QString::fromWCharArray(*static_cast<const BSTR *>(p));
    case VT_BOOL: return *static_cast<const VARIANT_BOOL *>(p) != VARIANT_FALSE;
    case VT_I1: return qlonglong(*static_cast<const signed char *>(p));
    case VT_UI1: return qlonglong(*static_cast<const unsigned char *>(p));
    case VT_I2: return qlonglong(*static_cast<const SHORT *>(p));
    case VT_UI2: return qlonglong(*static_cast<const USHORT *>(p));
    case VT_I4: return qlonglong(*static_cast<const LONG *>(p));
    case VT_UI4: return qlonglong(*static_cast<const ULONG *>(p));
    case VT_INT: return qlonglong(*static_cast<const INT *>(p));
    case VT_UINT: return qlonglong(*static_cast<const UINT *>(p));
    case VT_I8: return qlonglong(*static_cast<const LONGLONG *>(p));
    case VT_UI8: return qlonglong(*static_cast<const ULONGLONG *>(p));
    case VT_R4: return double(*static_cast<const float *>(p));
    case VT_R8: return *static_cast<const double *>(p);
    default: return {};
    }
}

// Null and empty become an invalid QVariant, an array of strings a QStringList, other arrays a
// QVariantList. The VARIANT stays the caller's to clear.
QVariant toQVariant(const VARIANT &v)
{
    if (v.vt == VT_NULL || v.vt == VT_EMPTY)
        return {};
    // The value members share one address in the VARIANT's union, so &v.bVal serves for every
    // scalar type.
    if ((v.vt & VT_ARRAY) == 0)
        return scalar(v.vt, &v.bVal);
    const VARTYPE element = v.vt & ~VT_ARRAY;
    SAFEARRAY *array = v.parray;
    LONG low = 0;
    LONG high = -1;
    if (!array || SafeArrayGetLBound(array, 1, &low) != S_OK || SafeArrayGetUBound(array, 1, &high) != S_OK)
        return {};
    QVariantList items;
    QStringList texts;
    // Bounds are inclusive and need not start at 0. An empty array has high below low and gives an
    // empty list.
    for (LONG i = low; i <= high; ++i) {
        // Large enough for any scalar element, a BSTR included.
        alignas(8) unsigned char buffer[16] = {};
        if (SafeArrayGetElement(array, &i, buffer) != S_OK)
            continue;
        const QVariant item = scalar(element, buffer);
        // SafeArrayGetElement hands out a copy of each string, so it is freed here once its text
        // is taken.
        if (element == VT_BSTR) {
            texts << item.toString();
            SysFreeString(*reinterpret_cast<BSTR *>(buffer));
        } else {
            items << item;
        }
    }
    if (element == VT_BSTR)
        return texts;
    return items;
}

// Names of the object's own properties, without WMI's system ones such as __CLASS.
QStringList propertyNames(IWbemClassObject *object)
{
    QStringList names;
    SAFEARRAY *array = nullptr;
    if (FAILED(object->GetNames(nullptr, WBEM_FLAG_ALWAYS | WBEM_FLAG_NONSYSTEM_ONLY, nullptr, &array)) || !array)
        return names;
    const QVariant list = [&] {
        // The VARIANT only borrows the array so that toQVariant() can read it. It is not cleared,
        // as SafeArrayDestroy below already frees the array.
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = array;
        return toQVariant(v);
    }();
    SafeArrayDestroy(array);
    return list.toStringList();
}
} // namespace

QList<WmiRow> WindowsWmi::query(const QString &wql)
{
    // A failed query and one without rows look the same here; tryQuery() tells them apart.
    return tryQuery(wql).value_or(QList<WmiRow>());
}

std::optional<QList<WmiRow>> WindowsWmi::tryQuery(const QString &wql)
{
    // Declared first so that it is destroyed last: the interfaces below must be released before
    // CoUninitialize.
    ComScope com;
    if (!com.usable())
        return std::nullopt;
    // Once per process; a second call (or one made by Qt) answers "too late".
    static const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    Q_UNUSED(security);

    ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
            reinterpret_cast<void **>(locator.out()))))
        return std::nullopt;
    ComPtr<IWbemServices> services;
    const Bstr ns(QStringLiteral("ROOT\\CIMV2"));
    if (FAILED(locator->ConnectServer(ns.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.out())))
        return std::nullopt;
    // Lets the WMI service act as the calling user for calls on this connection.
    CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);

    const Bstr language(QStringLiteral("WQL"));
    const Bstr text(wql);
    ComPtr<IEnumWbemClassObject> rows;
    // The call returns before the query has run, so some errors only show up in Next() below.
    // Forward-only rows can be read just once.
    if (FAILED(services->ExecQuery(
            language.get(), text.get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, rows.out()))) {
        qWarning().noquote() << "WMI query failed:" << wql;
        return std::nullopt;
    }
    const auto parsed = WqlQuery::parse(wql);
    // A query that WqlQuery cannot parse is treated like "SELECT *": each object is asked for its
    // own property names.
    const bool all = !parsed || parsed->properties.contains(QStringLiteral("*"));
    QList<WmiRow> out;
    for (;;) {
        // A fresh pointer each round releases the previous object and gives out() an empty slot.
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        const HRESULT next = rows->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.out(), &returned);
        // An error part way drops the rows already read, so a caller does not take a partial list
        // for a full one.
        if (FAILED(next))
            return std::nullopt;
        // The end of the rows is a success code too, so the count is what ends the loop.
        if (returned == 0)
            break;
        WmiRow row;
        const QStringList names = all ? propertyNames(object.get()) : parsed->properties;
        for (const QString &name : names) {
            VARIANT value;
            VariantInit(&value);
            // A property the object lacks is left out of the row, while one that is null is set to
            // an invalid QVariant.
            if (SUCCEEDED(object->Get(WinApi::wide(name), 0, &value, nullptr, nullptr)))
                row.set(name, toQVariant(value));
            // Frees the string or array that Get() allocated; toQVariant() has copied the contents
            // by now.
            VariantClear(&value);
        }
        out << row;
    }
    return out;
}
