/*
 * Answers whether a chosen kind of device is present by running a WMI query and judging its rows.
 * query() and markers() hold what differs between tests, and judgeRows() applies them for both
 * run() and tryRun(). Those two differ in the query call they use and so in how a failed reading
 * is told. A new DeviceTest value needs entries in query(), markers() and name() alike.
 */
#include "rewriters/UsbDetection.h"
#include "state/TWMI.h"

namespace UsbDetection {

namespace {
const QString kAllDeviceIds = QStringLiteral("SELECT deviceid FROM Win32_PnPEntity");
const QString kDeviceId = QStringLiteral("DeviceID");
} // namespace

QString wqlQuoted(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString query(DeviceTest test)
{
    switch (test) {
    case DeviceTest::None: return QString();
    // Intel narrows the rows by status here and still has its identifiers matched against markers
    // afterwards.
    case DeviceTest::Intel:
        return QStringLiteral("SELECT deviceid FROM Win32_PnPEntity where status=") + wqlQuoted(QStringLiteral("OK"));
    case DeviceTest::Rockchip:
        // Caption and status are both settled in the query, which is why judgeRows can accept any
        // row.
        return QStringLiteral("SELECT * FROM Win32_PnPEntity where caption=")
            + wqlQuoted(QStringLiteral("Rockusb Device")) + QStringLiteral(" and status=")
            + wqlQuoted(QStringLiteral("OK"));
    // The remaining tests share the full device list and are told apart only by their markers.
    default: return kAllDeviceIds;
    }
}

QStringList markers(DeviceTest test)
{
    switch (test) {
    case DeviceTest::Mtk: return {QStringLiteral("VID_0E8D")};
    case DeviceTest::Allwinner: return {QStringLiteral("VID_1F3A")};
    case DeviceTest::Spreadtrum: return {QStringLiteral("VID_1782"), QStringLiteral("VID_0BB4")};
    case DeviceTest::Qualcomm: return {QStringLiteral("VID_05C6")};
    // Vendor and product form one marker, so both must stand side by side in the identifier; the
    // vendor alone does not match.
    case DeviceTest::Intel: return {QStringLiteral("VID_8087&PID_07F6"), QStringLiteral("VID_8087&PID_092A")};
    case DeviceTest::AnyBel:
        // Some markers here have lower-case hex digits, so this list depends on the
        // case-insensitive comparison in judgeRows.
        return {QStringLiteral("VID_0E8D"), QStringLiteral("VID_0BB4"), QStringLiteral("VID_1782"),
            QStringLiteral("VID_1F3A"), QStringLiteral("VID_2207"), QStringLiteral("VID_18d1"),
            QStringLiteral("VID_03f0"), QStringLiteral("VID_071b"), QStringLiteral("VID_10d6"),
            QStringLiteral("VID_05C6")};
    case DeviceTest::None:
    case DeviceTest::Rockchip: return {};
    }
    return {};
}

QString name(DeviceTest test)
{
    switch (test) {
    case DeviceTest::None: return QString();
    case DeviceTest::Mtk: return QStringLiteral("IsmtkConected");
    case DeviceTest::Allwinner: return QStringLiteral("IsAllwinnerConnected");
    case DeviceTest::Spreadtrum: return QStringLiteral("IsSpreadsTrumconnected");
    case DeviceTest::Qualcomm: return QStringLiteral("IsQualcommConected");
    case DeviceTest::Intel: return QStringLiteral("IsIntelConnected");
    case DeviceTest::Rockchip: return QStringLiteral("Verify_BurnModeRockchip");
    case DeviceTest::AnyBel: return QStringLiteral("IsAnyBelconnected");
    }
    return QString();
}

namespace {
bool judgeRows(DeviceTest test, QList<WmiRow> result)
{
    TWMIQuery rows(std::move(result));
    // This must come before the marker loop: Rockchip has no markers, so the loop would answer
    // false for every row.
    if (test == DeviceTest::Rockchip)
        return rows.Next();
    const QStringList wanted = markers(test);
    const Qt::CaseSensitivity cs = test == DeviceTest::AnyBel ? Qt::CaseInsensitive : Qt::CaseSensitive;
    while (rows.Next()) {
        const QVariant value = rows.value(kDeviceId);
        if (value.isNull())
            continue;
        QString id = value.toString();
        // The marker is upper case and compared exactly, so an identifier holding "vid_1f3a"
        // matches only after this step.
        if (test == DeviceTest::Allwinner)
            id = id.toUpper();
        for (const QString &m : wanted)
            if (id.contains(m, cs))
                return true;
    }
    return false;
}
} // namespace

bool run(DeviceTest test, Wmi &wmi)
{
    if (test == DeviceTest::None)
        return false;
    return judgeRows(test, wmi.query(query(test)));
}

std::optional<bool> tryRun(DeviceTest test, Wmi &wmi)
{
    // None has no query to run, so it is a definite false, not an unknown.
    if (test == DeviceTest::None)
        return false;
    const auto rows = wmi.tryQuery(query(test));
    // A query that succeeds with no rows goes on to judgeRows and gives false; nullopt is kept for
    // a failed reading.
    if (!rows)
        return std::nullopt;
    return judgeRows(test, *rows);
}

} // namespace UsbDetection
