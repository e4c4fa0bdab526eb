/*
 * Runs WQL through the platform layer and walks the rows it returns. CreateQuery fetches the whole
 * result at once and gives the caller its own cursor, which starts before the first row, so Next
 * must come before any read. GetOSInfo uses the same path to fill the public fields.
 */
#include "state/TWMI.h"
#include "platform/Platform.h"

bool TWMIQuery::Next()
{
    if (m_index + 1 >= m_rows.size()) {
        // Parking the index past the last row makes value answer null from here on, and repeated
        // calls keep returning false.
        m_index = m_rows.size();
        return false;
    }
    ++m_index;
    return true;
}

QVariant TWMIQuery::value(const QString &property) const
{
    if (m_index < 0 || m_index >= m_rows.size())
        return {};
    return m_rows[m_index].value(property);
}

TWMI::TWMI(QObject *owner) : QObject(owner) { }

std::unique_ptr<TWMIQuery> TWMI::CreateQuery(const QString &wql) const
{
    return std::make_unique<TWMIQuery>(Platform::wmi().query(wql));
}

void TWMI::GetOSInfo()
{
    // The last object of each result wins.
    auto os = CreateQuery(QStringLiteral("SELECT Caption,Ostype,Version FROM CIM_OperatingSystem"));
    while (os->Next()) {
        Caption = os->text(QStringLiteral("Caption"));
        OSType = os->text(QStringLiteral("OSType"));
        Version = os->text(QStringLiteral("Version"));
    }
    auto cpu = CreateQuery(QStringLiteral("SELECT AddressWidth FROM Win32_Processor"));
    while (cpu->Next())
        AddressWidth = cpu->value(QStringLiteral("AddressWidth")).toInt();
}
