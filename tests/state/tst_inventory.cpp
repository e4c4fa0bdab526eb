/*
 * Checks the hardware inventory and the WMI queries behind it against scripted rows, without
 * asking the real computer. A test fills the FakeWmi of its own TestPlatform, then reads through
 * TWMI, either one query at a time or through SystemInventory::Collect. The last part runs the
 * whole start-up sequence on the same rows and looks at the programs it launched. The TestPlatform
 * is declared first in each test, so it outlives the objects that query it.
 */
#include "support/TestPlatform.h"
#include "state/SystemInventory.h"
#include "state/TWMI.h"
#include "app/StartUpSequence.h"
#include "state/TrvUtils.h"
#include <QTest>

namespace {
// Gives the size in bytes as decimal text, the form in which WMI delivers 64-bit numbers. Halves
// come out exact, while 15.6 GiB is cut to a whole byte, 16750372454.
QString gib(double n)
{
    return QString::number(qint64(n * 1024.0 * 1024.0 * 1024.0));
}

// Rows for every class the program asks about, including rows the WHERE
// conditions must leave out.
void scriptMachine(FakeWmi &wmi)
{
    // Two different names tell the readers apart: the single query looks at the first row, while
    // the inventory keeps the last.
    wmi.setRows(QStringLiteral("Win32_Processor"),
        {WmiRow{{"AddressWidth", 64}, {"Name", "Intel(R) Xeon(R) CPU A"}},
            WmiRow{{"AddressWidth", 64}, {"Name", "Intel(R) Core(TM) i7-8550U"}}});
    wmi.setRows(QStringLiteral("Win32_ComputerSystemProduct"), {WmiRow{{"Name", "BELBOOK 14"}, {"Version", "V1.2"}}});
    wmi.setRows(QStringLiteral("Win32_ComputerSystem"),
        {WmiRow{{"SystemSKUNumber", "BB14-2024"}, {"TotalPhysicalMemory", gib(16)}, {"UserName", "PC\\ana"},
            {"PrimaryOwnerName", "Ana"}}});
    // Each disk has its own DriveType, so a condition on C: or on type 2 leaves exactly one row.
    // E: has no Size at all.
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"),
        {WmiRow{{"Caption", "C:"}, {"Name", "C:"}, {"DriveType", 3}, {"Size", gib(237.5)}, {"FreeSpace", gib(100.5)}},
            WmiRow{{"Caption", "D:"}, {"Name", "D:"}, {"DriveType", 2}, {"FileSystem", "FAT32"}, {"Size", gib(15)}},
            WmiRow{{"Caption", "E:"}, {"Name", "E:"}, {"DriveType", 5}}});
    // The second adapter has IPEnabled false and must be left out of the address query.
    wmi.setRows(QStringLiteral("Win32_NetworkAdapterConfiguration"),
        {WmiRow{{"MACAddress", "00:1A:2B:3C:4D:5E"}, {"IPEnabled", true}},
            WmiRow{{"MACAddress", "AA:BB:CC:DD:EE:FF"}, {"IPEnabled", false}}});
    wmi.setRows(QStringLiteral("Win32_Process"), {WmiRow{{"Caption", "explorer.exe"}}, WmiRow{{"Caption", "adb.exe"}}});
    // Two rows have status OK and two have the caption Rockusb Device, but only one has both. A
    // query that ignored either half of an "and" condition would return two rows.
    wmi.setRows(QStringLiteral("Win32_PnPEntity"),
        {WmiRow{
             {"DeviceID", "USB\\VID_0E8D&PID_2000\\5&1234&0&2"}, {"Caption", "MediaTek PreLoader"}, {"Status", "OK"}},
            WmiRow{{"DeviceID", "USB\\VID_8087&PID_07F6\\6&1"}, {"Caption", "Intel"}, {"Status", "Error"}},
            WmiRow{{"DeviceID", "USB\\VID_2207&PID_320A\\7&1"}, {"Caption", "Rockusb Device"}, {"Status", "OK"}},
            WmiRow{{"DeviceID", "USB\\VID_2207&PID_0006\\8&1"}, {"Caption", "Rockusb Device"}, {"Status", "Error"}}});
}
} // namespace

class TestInventory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyQueryParsesAndAnswers_data();
    void everyQueryParsesAndAnswers();
    void wholeGiB_data();
    void wholeGiB();
    void inventoryFillsTheFields();
    void failingQueriesLeaveFieldsAsTheyWere();
    void nullIdentityValuesAreNotCopied();
    void startUpCollectsInventoryAndEndsLeftOverTools();
    void wmiQueryWalksRowsAndReadsNullForMissing();
};

void TestInventory::everyQueryParsesAndAnswers_data()
{
    QTest::addColumn<QString>("wql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("firstValue");
    // scriptMachine sets no rows for this class, so the answer comes from what TestPlatform
    // provides by itself.
    QTest::newRow("os") << "SELECT Caption,Ostype,Version FROM CIM_OperatingSystem" << 1 << "Caption"
                        << "Microsoft Windows 10 Pro";
    QTest::newRow("width") << "SELECT AddressWidth FROM Win32_Processor" << 2 << "AddressWidth"
                           << "64";
    QTest::newRow("cpu") << "SELECT name FROM Win32_Processor" << 2 << "name"
                         << "Intel(R) Xeon(R) CPU A";
    // Class and property names are spelled here in another case than in scriptMachine; matching
    // must ignore case in both.
    QTest::newRow("product") << "SELECT * FROM Win32_COMPUTERSYSTEMPRODUCT" << 1 << "NAME"
                             << "BELBOOK 14";
    QTest::newRow("system") << "SELECT * FROM Win32_COMPUTERSYSTEM" << 1 << "SYSTEMSKUNUMBER"
                            << "BB14-2024";
    QTest::newRow("memory") << "SELECT TotalPhysicalMemory FROM Win32_ComputerSystem" << 1 << "TotalPhysicalMemory"
                            << gib(16);
    // The two spaces before FROM and the double quotes around the value belong to the case. Other
    // rows use single quotes, a bare true and a bare number.
    QTest::newRow("disk C:") << "SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\"" << 1 << "Size"
                             << gib(237.5);
    QTest::newRow("mac") << "SELECT MACAddress FROM Win32_NetworkAdapterConfiguration where IPEnabled=true" << 1
                         << "MACAddress"
                         << "00:1A:2B:3C:4D:5E";
    QTest::newRow("user") << "SELECT PrimaryOwnerName,UserName FROM Win32_ComputerSystem" << 1 << "UserName"
                          << "PC\\ana";
    QTest::newRow("processes") << "SELECT Caption FROM Win32_Process" << 2 << "Caption"
                               << "explorer.exe";
    QTest::newRow("pnp") << "SELECT deviceid FROM Win32_PnPEntity" << 4 << "DeviceID"
                         << "USB\\VID_0E8D&PID_2000\\5&1234&0&2";
    QTest::newRow("pnp status") << "SELECT deviceid FROM Win32_PnPEntity where status='OK'" << 2 << "deviceid"
                                << "USB\\VID_0E8D&PID_2000\\5&1234&0&2";
    QTest::newRow("pnp caption") << "SELECT * FROM Win32_PnPEntity where caption='Rockusb Device' and status='OK'" << 1
                                 << "DeviceID"
                                 << "USB\\VID_2207&PID_320A\\7&1";
    QTest::newRow("removable") << "SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2" << 1
                               << "Name"
                               << "D:";
    // adb.exe is among the processes and LIKE would match it, so zero rows shows that an
    // unsupported condition gives an empty result instead of being ignored.
    QTest::newRow("outside the subset") << "SELECT * FROM Win32_Process WHERE Caption LIKE '%adb%'" << 0 << "Caption"
                                        << "";
}

void TestInventory::everyQueryParsesAndAnswers()
{
    QFETCH(QString, wql);
    QFETCH(int, rows);
    QFETCH(QString, property);
    QFETCH(QString, firstValue);
    TestPlatform tp;
    scriptMachine(*tp.wmi);
    TWMI wmi;
    auto q = wmi.CreateQuery(wql);
    int n = 0;
    QString first;
    // A query starts before its first row, so Next has to succeed before a value is read. The loop
    // keeps the text of row one and goes on counting to the end.
    while (q->Next()) {
        if (n++ == 0)
            first = q->text(property);
    }
    QCOMPARE(n, rows);
    QCOMPARE(first, firstValue);
}

void TestInventory::wholeGiB_data()
{
    QTest::addColumn<QVariant>("bytes");
    QTest::addColumn<QString>("expected");
    // Exact halves go to the even neighbour, so 8.5 falls to 8 while 9.5 rises to 10. One byte
    // above 8.5 GiB, 9126805505, is no longer a half and gives 9.
    QTest::newRow("16 GiB") << QVariant(gib(16)) << "16";
    QTest::newRow("8.5 GiB to even 8") << QVariant(gib(8.5)) << "8";
    QTest::newRow("9.5 GiB to even 10") << QVariant(gib(9.5)) << "10";
    QTest::newRow("just over a half") << QVariant(QString::number(qint64(8.5 * 1073741824.0) + 1)) << "9";
    QTest::newRow("15.6 GiB") << QVariant(gib(15.6)) << "16";
    QTest::newRow("number, not text") << QVariant(qlonglong(4) * 1073741824) << "4";
    // Zero is a real answer and gives "0"; text that is not a number, or null, gives no value.
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << "0";
    QTest::newRow("not a number") << QVariant(QStringLiteral("n/a")) << "-";
    QTest::newRow("null") << QVariant() << "-";
}

void TestInventory::wholeGiB()
{
    QFETCH(QVariant, bytes);
    QFETCH(QString, expected);
    const auto got = SystemInventory::wholeGiB(bytes);
    // The dash marks a missing value in the table, so both outcomes fit one text column.
    QCOMPARE(got.value_or(QStringLiteral("-")), expected);
}

void TestInventory::inventoryFillsTheFields()
{
    TestPlatform tp;
    scriptMachine(*tp.wmi);
    TWMI wmi;
    SystemInventory inv;
    inv.Collect(wmi);
    QCOMPARE(inv.InfoCpu, QStringLiteral("INTEL(R) CORE(TM) I7-8550U")); // the last processor, upper-cased
    QCOMPARE(inv.InfoMemoria, QStringLiteral("16"));
    QCOMPARE(inv.InfoDiscoCapacidade, QStringLiteral("238")); // 237.5 to the even neighbour
    // 100.5 is a half as well, but here the even neighbour lies below.
    QCOMPARE(inv.InfoDiscoFree, QStringLiteral("100"));
    QCOMPARE(inv.AdWmiName, QStringLiteral("BELBOOK 14"));
    QCOMPARE(inv.AdWmiVersion, QStringLiteral("V1.2"));
    QCOMPARE(inv.AdWmiSku, QStringLiteral("BB14-2024"));
}

void TestInventory::failingQueriesLeaveFieldsAsTheyWere()
{
    TestPlatform tp;
    // Without rows the queries for processor, disk and product find nothing. The one row added
    // next fails in two other ways: its memory is not a number, and it lacks SystemSKUNumber.
    tp.wmi->rows.clear();
    tp.wmi->setRows(QStringLiteral("Win32_ComputerSystem"), {WmiRow{{"TotalPhysicalMemory", "unknown"}}});
    TWMI wmi;
    // The values fill the fields in declaration order. Each is different and non-empty, so an
    // overwritten or cleared field shows up.
    SystemInventory inv{"CPU", "8", "500", "20", "N", "V", "S"};
    inv.Collect(wmi);
    QCOMPARE(inv.InfoCpu, QStringLiteral("CPU"));
    QCOMPARE(inv.InfoMemoria, QStringLiteral("8"));
    QCOMPARE(inv.InfoDiscoCapacidade, QStringLiteral("500"));
    QCOMPARE(inv.InfoDiscoFree, QStringLiteral("20"));
    QCOMPARE(inv.AdWmiName, QStringLiteral("N"));
    QCOMPARE(inv.AdWmiSku, QStringLiteral("S"));
}

void TestInventory::nullIdentityValuesAreNotCopied()
{
    TestPlatform tp;
    // Here the row exists and only one value in it is null, so the name is taken over while the
    // version is skipped. Each property is judged by itself.
    tp.wmi->setRows(
        QStringLiteral("Win32_ComputerSystemProduct"), {WmiRow{{"Name", "BELBOOK"}, {"Version", QVariant()}}});
    tp.wmi->setRows(QStringLiteral("Win32_ComputerSystem"), {WmiRow{{"SystemSKUNumber", QVariant()}}});
    TWMI wmi;
    SystemInventory inv;
    inv.AdWmiVersion = QStringLiteral("kept");
    inv.Collect(wmi);
    QCOMPARE(inv.AdWmiName, QStringLiteral("BELBOOK"));
    QCOMPARE(inv.AdWmiVersion, QStringLiteral("kept"));
    QCOMPARE(inv.AdWmiSku, QString());
}

void TestInventory::startUpCollectsInventoryAndEndsLeftOverTools()
{
    TestPlatform tp;
    scriptMachine(*tp.wmi);
    TrvUtils utils;
    RunStartUp(utils);
    QCOMPARE(utils.Inventario.InfoMemoria, QStringLiteral("16"));
    QCOMPARE(utils.Inventario.AdWmiSku, QStringLiteral("BB14-2024"));
    // Start-up does not fill this field; it is still empty afterwards.
    QCOMPARE(utils.InfoCidade, QString());
    // Of these five only adb.exe is in the scripted process list, yet taskkill is launched for
    // each of them in this order. Start-up does not check first whether a tool is running.
    const QStringList tools{"LiveConsole.exe", "UpgradeDownload.exe", "CmdDloader.exe", "flash_tool.exe", "adb.exe"};
    QCOMPARE(tp.shell->executed.size(), tools.size());
    for (int i = 0; i < tools.size(); ++i) {
        const auto &call = tp.shell->executed[i];
        QCOMPARE(call.fileName, QStringLiteral("taskkill.exe"));
        // /T includes child processes, /F forces the end and /IM selects by program name.
        QCOMPARE(call.parameters, QStringLiteral("/T /F /IM ") + tools[i]);
        QVERIFY(call.hide);
    }
    QCOMPARE(tp.clock->tickCount(), 0); // nothing waited for
}

void TestInventory::wmiQueryWalksRowsAndReadsNullForMissing()
{
    TestPlatform tp;
    TWMI wmi;
    auto q = wmi.CreateQuery(QStringLiteral("SELECT name FROM Win32_Processor"));
    // Reading too early gives null instead of failing, the same answer as for a property the row
    // does not have.
    QVERIFY(q->value(QStringLiteral("Name")).isNull()); // before the first Next
    QVERIFY(q->Next());
    QVERIFY(!q->value(QStringLiteral("NAME")).isNull());
    QVERIFY(q->value(QStringLiteral("NoSuchProperty")).isNull());
    // The platform's own list holds one processor. Calling Next again after the end stays false
    // and does not start over.
    QVERIFY(!q->Next());
    QVERIFY(!q->Next());
}

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
