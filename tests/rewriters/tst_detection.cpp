/*
 * Checks which plugged devices each UsbDetection test recognises and which serial port
 * PortDiscovery reports when the list of ports changes. The table-driven tests put rows or ports
 * into a fake, run the code over it and compare the answer. labDevicesComeAndGo goes through the
 * Linux readers instead: restovo-lab changes a temporary device tree, and the same reader objects
 * are asked again after each plug and unplug. Port discovery keeps state between calls, so
 * snapshotBefore() has to run before the device appears, and compare() before portFound() is read.
 */
#include "platform/linux/LinuxWmi.h"
#include "platform/linux/SysfsSerialPortMap.h"
#include "rewriters/PortDiscovery.h"
#include "rewriters/UsbDetection.h"
#include "support/FakeSerialPortMap.h"
#include "support/FakeWmi.h"
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using UsbDetection::DeviceTest;

// QTest columns and QFETCH work through Qt's meta-type system, which learns the enum here. The
// macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(DeviceTest)

namespace {
// A present device as the system lists it.
WmiRow device(const QString &id, const QString &caption = QStringLiteral("Dispositivo USB"),
    const QString &status = QStringLiteral("OK"))
{
    // These are the three properties the device queries read or filter on. The defaults satisfy
    // status='OK' and miss caption='Rockusb Device', so a case about either condition has to pass
    // its own value.
    return WmiRow{
        {QStringLiteral("DeviceID"), id}, {QStringLiteral("Caption"), caption}, {QStringLiteral("Status"), status}};
}

// Carries no vendor marker, so it plays the ordinary device that is listed even when nothing
// relevant is plugged in. Using it in place of an empty list shows that a row alone does not make
// a test true.
const QString kRootHub = QStringLiteral("USB\\ROOT_HUB30\\4&2C1B5B4&0&0");
const QString kMtk = QStringLiteral("USB\\VID_0E8D&PID_2000\\5&1234&0&2");
} // namespace

// The device tests over the system's list of present devices, and the
// serial port a plugged device adds.
class TestDetection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests, and a slot named like another plus _data fills that
    // test's table first. A helper such as lab() must therefore stay outside this section, or it
    // would be taken for a test.
    void deviceTests_data();
    void deviceTests();
    void queriesAreTheSystemsOwnAndQuoted();
    void everyCallAsksAfresh();
    void aRowWithoutIdentifierHidesNoDevice();
    void portDiscovery_data();
    void portDiscovery();
    void portDiscoveryWithoutAMapFindsNothing();
    void portNumber_data();
    void portNumber();
    void labDevicesComeAndGo();

private:
    // exitCode is the command's own code after a normal exit and -1 after a crash or a timeout, so
    // 0 is the one value that means success. output holds both streams merged, or a fixed text
    // after a timeout.
    struct LabRun {
        int exitCode = -1;
        QString output;
    };
    LabRun lab(const QString &root, const QStringList &args);
};

void TestDetection::deviceTests_data()
{
    QTest::addColumn<DeviceTest>("test");
    QTest::addColumn<QList<WmiRow>>("rows");
    QTest::addColumn<bool>("expected");

    // A braced list cannot be an operand of <<, and a cell must have the type its column was
    // declared with. The helper turns the braces into the QList<WmiRow> that the rows column
    // expects.
    const auto rows = [](std::initializer_list<WmiRow> r) { return QList<WmiRow>(r); };
    // MediaTek: exact case, the marker anywhere in an identifier.
    QTest::newRow("mtk alone") << DeviceTest::Mtk << rows({device(kRootHub), device(kMtk)}) << true;
    QTest::newRow("mtk several interfaces")
        << DeviceTest::Mtk
        << rows({device(QStringLiteral("USB\\VID_0E8D&PID_2000&MI_00\\7&1&0&0000")),
               device(QStringLiteral("USB\\VID_0E8D&PID_2000&MI_01\\7&1&0&0001")), device(kMtk)})
        << true;
    // The identifier starts with another bus name and has an underscore after the marker, so a
    // test tied to the start of the text or to a following '&' would fail here.
    QTest::newRow("mtk marker deep inside")
        << DeviceTest::Mtk << rows({device(QStringLiteral("USBSTOR\\DISK&VEN_X\\VID_0E8D_1"))}) << true;
    QTest::newRow("mtk lower case is not the system's form")
        << DeviceTest::Mtk << rows({device(QStringLiteral("usb\\vid_0e8d&pid_2000\\1"))}) << false;
    QTest::newRow("mtk none attached") << DeviceTest::Mtk << rows({device(kRootHub)}) << false;
    QTest::newRow("mtk nothing listed") << DeviceTest::Mtk << QList<WmiRow>() << false;
    // Joined without a separator, the two identifiers would read VID_0E8D&PID_2000 and give a
    // false match. The marker has to lie within a single row's identifier.
    QTest::newRow("mtk marker split over two identifiers")
        << DeviceTest::Mtk
        << rows({device(QStringLiteral("USB\\VID_1234&PID_0001\\VID_0E")), device(QStringLiteral("8D&PID_2000"))})
        << false;
    // Allwinner: identifiers upper-cased before the test.
    QTest::newRow("allwinner") << DeviceTest::Allwinner
                               << rows({device(QStringLiteral("USB\\VID_1F3A&PID_EFE8\\5&1&1"))}) << true;
    QTest::newRow("allwinner lower case")
        << DeviceTest::Allwinner << rows({device(QStringLiteral("usb\\vid_1f3a&pid_efe8\\5&1&1"))}) << true;
    QTest::newRow("allwinner other maker") << DeviceTest::Allwinner << rows({device(kMtk)}) << false;
    // Spreadtrum: either vendor id.
    QTest::newRow("spreadtrum 1782") << DeviceTest::Spreadtrum
                                     << rows({device(QStringLiteral("USB\\VID_1782&PID_4D00\\5&2"))}) << true;
    QTest::newRow("spreadtrum 0BB4") << DeviceTest::Spreadtrum
                                     << rows({device(QStringLiteral("USB\\VID_0BB4&PID_0C01\\5&2"))}) << true;
    QTest::newRow("spreadtrum lower case")
        << DeviceTest::Spreadtrum << rows({device(QStringLiteral("USB\\vid_1782&PID_4D00\\5&2"))}) << false;
    QTest::newRow("qualcomm") << DeviceTest::Qualcomm << rows({device(QStringLiteral("USB\\VID_05C6&PID_9008\\5&3"))})
                              << true;
    QTest::newRow("qualcomm absent") << DeviceTest::Qualcomm << rows({device(kMtk)}) << false;
    // Intel: the two flashing-mode products, working devices only.
    QTest::newRow("intel 07F6") << DeviceTest::Intel << rows({device(QStringLiteral("USB\\VID_8087&PID_07F6\\5&4"))})
                                << true;
    QTest::newRow("intel 092A") << DeviceTest::Intel << rows({device(QStringLiteral("USB\\VID_8087&PID_092A\\5&4"))})
                                << true;
    // The identifier is the one that passes in the 07F6 case, so the status alone turns the answer
    // to false.
    QTest::newRow("intel driver problem") << DeviceTest::Intel
                                          << rows({device(QStringLiteral("USB\\VID_8087&PID_07F6\\5&4"),
                                                 QStringLiteral("Intel SoC"), QStringLiteral("Error"))})
                                          << false;
    QTest::newRow("intel other product") << DeviceTest::Intel
                                         << rows({device(QStringLiteral("USB\\VID_8087&PID_0A2B\\5&4"))}) << false;
    // Rockchip: any row of "Rockusb Device" with status OK.
    QTest::newRow("rockchip burn mode") << DeviceTest::Rockchip
                                        << rows({device(QStringLiteral("USB\\VID_2207&PID_330C\\5&5"),
                                               QStringLiteral("Rockusb Device"))})
                                        << true;
    QTest::newRow("rockchip not working") << DeviceTest::Rockchip
                                          << rows({device(QStringLiteral("USB\\VID_2207&PID_330C\\5&5"),
                                                 QStringLiteral("Rockusb Device"), QStringLiteral("Error"))})
                                          << false;
    // The vendor id is the same as in burn mode, but the caption differs. This test goes by
    // caption and status, so the identifier does not help; AnyBel below accepts the same vendor by
    // its id.
    QTest::newRow("rockchip as android") << DeviceTest::Rockchip
                                         << rows({device(QStringLiteral("USB\\VID_2207&PID_0006\\5&5"),
                                                QStringLiteral("Belmora Tab"))})
                                         << false;
    // Any of the maker's devices, without regard to case.
    QTest::newRow("any: android 18D1 upper case")
        << DeviceTest::AnyBel << rows({device(QStringLiteral("USB\\VID_18D1&PID_4EE7\\BLM0"))}) << true;
    QTest::newRow("any: 03F0") << DeviceTest::AnyBel << rows({device(QStringLiteral("USB\\VID_03F0&PID_0001\\1"))})
                               << true;
    QTest::newRow("any: mediatek lower case")
        << DeviceTest::AnyBel << rows({device(QStringLiteral("usb\\vid_0e8d&pid_2000\\1"))}) << true;
    QTest::newRow("any: rockchip") << DeviceTest::AnyBel
                                   << rows({device(QStringLiteral("USB\\VID_2207&PID_330C\\5&5"))}) << true;
    QTest::newRow("any: qualcomm") << DeviceTest::AnyBel
                                   << rows({device(QStringLiteral("USB\\VID_05C6&PID_9008\\5&3"))}) << true;
    // This identifier passes DeviceTest::Intel above, so AnyBel is not simply the sum of the
    // single tests: a device can pass its own test and still fail this one.
    QTest::newRow("any: intel is not the maker's")
        << DeviceTest::AnyBel << rows({device(kRootHub), device(QStringLiteral("USB\\VID_8087&PID_07F6\\5&4"))})
        << false;
    QTest::newRow("any: serial adapter") << DeviceTest::AnyBel
                                         << rows({device(QStringLiteral("USB\\VID_0403&PID_6001\\A50285BI"))}) << false;
    // The row would satisfy Mtk and AnyBel, which shows that None answers false whatever is
    // attached.
    QTest::newRow("none: never a device") << DeviceTest::None << rows({device(kMtk)}) << false;
}

void TestDetection::deviceTests()
{
    QFETCH(DeviceTest, test);
    QFETCH(QList<WmiRow>, rows);
    QFETCH(bool, expected);
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_PnPEntity"), rows);
    // The status and caption conditions sit in the query text, so the cases with status Error
    // exercise the query as well as the check of the identifiers.
    QCOMPARE(UsbDetection::run(test, wmi), expected);
}

void TestDetection::queriesAreTheSystemsOwnAndQuoted()
{
    // The texts are compared letter by letter because they decide which rows a test gets to see:
    // Mtk reads every identifier, Intel narrows to working devices, and Rockchip puts its whole
    // condition in the where clause.
    QCOMPARE(UsbDetection::query(DeviceTest::Mtk), QStringLiteral("SELECT deviceid FROM Win32_PnPEntity"));
    QCOMPARE(UsbDetection::query(DeviceTest::Intel),
        QStringLiteral("SELECT deviceid FROM Win32_PnPEntity where status='OK'"));
    QCOMPARE(UsbDetection::query(DeviceTest::Rockchip),
        QStringLiteral("SELECT * FROM Win32_PnPEntity where caption='Rockusb Device' and status='OK'"));
    // A quote inside the value is doubled and the result is wrapped in quotes, so it's becomes
    // 'it''s' and cannot end the literal early. A null string still gives a valid empty literal.
    QCOMPARE(UsbDetection::wqlQuoted(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(UsbDetection::wqlQuoted(QString()), QStringLiteral("''"));
    // Each query parses in the program's WQL subset.
    for (DeviceTest t : {DeviceTest::Mtk, DeviceTest::Intel, DeviceTest::Rockchip})
        QVERIFY(WqlQuery::parse(UsbDetection::query(t)).has_value());
}

void TestDetection::everyCallAsksAfresh()
{
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_PnPEntity"), {device(kMtk)});
    QVERIFY(UsbDetection::IsmtkConected(wmi));
    wmi.setRows(QStringLiteral("Win32_PnPEntity"), {device(kRootHub)});
    QVERIFY(!UsbDetection::IsmtkConected(wmi));
    // Two calls must cost two queries. A cached first answer would keep reporting the device after
    // it was replaced by the root hub.
    QCOMPARE(wmi.queries.size(), 2);
}

void TestDetection::aRowWithoutIdentifierHidesNoDevice()
{
    FakeWmi wmi;
    // The row without a DeviceID comes first on purpose: a scan that stopped at it would miss the
    // device in the second row.
    wmi.setRows(QStringLiteral("Win32_PnPEntity"),
        {WmiRow{{QStringLiteral("Caption"), QStringLiteral("sem identificador")}}, device(kMtk)});
    QVERIFY(UsbDetection::IsmtkConected(wmi));
    QVERIFY(UsbDetection::IsAnyBelconnected(wmi));
}

void TestDetection::portDiscovery_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("port");

    const QStringList two{QStringLiteral("COM1"), QStringLiteral("COM3")};
    QTest::newRow("device adds COM9") << two << QStringList{"COM1", "COM9", "COM3"} << true << QStringLiteral("COM9");
    QTest::newRow("nothing happened") << two << two << false << QString();
    // The count drops from two to one, so the list counts as changed, but every remaining port was
    // known before and the port found stays empty. Callers cannot take a true from compare() as
    // proof of a new port.
    QTest::newRow("a port went away") << two << QStringList{"COM1"} << true << QString();
    // com3 and COM3 are the same port, which leaves COM7 as the new one. An exact comparison would
    // report COM3, since it comes first.
    QTest::newRow("lookup ignores case") << QStringList{"com3"} << QStringList{"COM3", "COM7"} << true
                                         << QStringLiteral("COM7");
    QTest::newRow("first new port wins") << QStringList() << QStringList{"COM4", "COM5"} << true
                                         << QStringLiteral("COM4");
    // compare() goes by the number of ports: two before and two after is no change, so COM4 is not
    // reported although it is new.
    QTest::newRow("one swapped for another, same count") << two << QStringList{"COM1", "COM4"} << false << QString();
}

void TestDetection::portDiscovery()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);
    QFETCH(QString, port);
    // Each entry pairs a made-up value name with the port name, so COM9 becomes
    // \Device\Serial_COM9 and COM9. Order is kept, which the list comparisons below rely on.
    auto entries = [](const QStringList &ports) {
        QList<SerialPortMap::Entry> out;
        for (const QString &p : ports)
            out.append({QStringLiteral("\\Device\\Serial_") + p, p});
        return out;
    };
    FakeSerialPortMap map;
    map.ports = entries(before);
    // The map's ports are replaced after this point, so the discovery has to read the caller's map
    // again at each step and the map must outlive it.
    PortDiscovery discovery(map);
    discovery.snapshotBefore();
    QCOMPARE(discovery.PortasAnteriores, before);
    QVERIFY(!discovery.compare()); // nothing plugged yet
    map.ports = entries(after);
    QCOMPARE(discovery.compare(), changed);
    // The second compare() must replace what the first one stored: the port, the later list and
    // the value names all belong to the new reading.
    QCOMPARE(discovery.portFound(), port);
    QCOMPARE(discovery.PortasPosteriores, after);
    QCOMPARE(discovery.aGetValueNames.size(), after.size());
}

void TestDetection::portDiscoveryWithoutAMapFindsNothing()
{
    FakeSerialPortMap map;
    // With no map there are zero ports before and after, so the result is the same as when nothing
    // was plugged in, with empty lists and no error to handle.
    map.present = false;
    PortDiscovery discovery(map);
    discovery.snapshotBefore();
    QVERIFY(!discovery.compare());
    QVERIFY(discovery.PortasAnteriores.isEmpty());
    QVERIFY(discovery.PortasPosteriores.isEmpty());
    QVERIFY(discovery.portFound().isEmpty());
}

void TestDetection::portNumber_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("number");
    QTest::newRow("COM7") << "COM7"
                          << "7";
    QTest::newRow("lower case") << "com12"
                                << "12";
    // Each COM is removed, not just the leading one, so COMCOM3 gives 3.
    QTest::newRow("every COM") << "COMCOM3"
                               << "3";
    // With no COM in the name nothing is removed, so a Linux path comes through whole and the
    // result need not be a number.
    QTest::newRow("Linux device node") << "/dev/ttyUSB0"
                                       << "/dev/ttyUSB0";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDetection::portNumber()
{
    QFETCH(QString, port);
    QFETCH(QString, number);
    QCOMPARE(PortDiscovery::portNumber(port), number);
}

// Runs restovo-lab once against the given root and waits for it to end, so its changes to the tree
// are complete when the next check reads it. The program's path comes from RESTOVO_BINARY_DIR.
TestDetection::LabRun TestDetection::lab(const QString &root, const QStringList &args)
{
    const QString program = qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/lab/restovo-lab");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, QStringList{QStringLiteral("--lab"), root} + args);
    // The wait also fails when the program could not be started, so that case ends here too. If it
    // is still running after 30 seconds, the QProcess destructor kills it on return.
    if (!p.waitForFinished(30000))
        return {-1, QStringLiteral("restovo-lab did not end")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The tests as the program meets the lab: the restovo-lab command plugs and
// unplugs simulated devices, the Linux readers see them.
void TestDetection::labDevicesComeAndGo()
{
    const QString program = qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/lab/restovo-lab");
    QVERIFY2(
        QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" (build the restovo-lab target)")));
    QTemporaryDir dir;
    const QString root = dir.path();
    // Success gives an empty string, so comparing with QString() makes a failed step print the
    // command's output and exit code in the test report.
    auto run = [&](const QStringList &args) {
        const LabRun r = lab(root, args);
        return r.exitCode == 0 ? QString()
                               : r.output + QStringLiteral(" (exit ") + QString::number(r.exitCode) + QLatin1Char(')');
    };
    QCOMPARE(run({QStringLiteral("init")}), QString());
    // One pair of readers serves the whole test, so the later answers show that plugging and
    // unplugging is noticed without building them anew.
    LinuxWmi wmi(QStringLiteral("/"), root);
    SysfsSerialPortMap ports(root + QStringLiteral("/sys"));

    QVERIFY(!UsbDetection::IsmtkConected(wmi));
    QVERIFY(!UsbDetection::IsAnyBelconnected(wmi));

    // A MediaTek device in download mode, with its serial port.
    PortDiscovery discovery(ports);
    discovery.snapshotBefore();
    QCOMPARE(run({QStringLiteral("plug"), QStringLiteral("mtk-preloader")}), QString());
    QVERIFY(UsbDetection::IsmtkConected(wmi));
    QVERIFY(UsbDetection::IsAnyBelconnected(wmi));
    QVERIFY(!UsbDetection::IsAllwinnerConnected(wmi));
    QVERIFY(discovery.compare());
    // Just the device name's prefix is checked; the number after it is left open.
    QVERIFY2(discovery.portFound().startsWith(QLatin1String("/dev/ttyACM")), qPrintable(discovery.portFound()));

    QCOMPARE(run({QStringLiteral("unplug"), QStringLiteral("mtk-preloader")}), QString());
    QVERIFY(!UsbDetection::IsmtkConected(wmi));
    QVERIFY(!UsbDetection::IsAnyBelconnected(wmi));

    // Allwinner, Rockchip and Intel, each seen by its own test only.
    QCOMPARE(run({QStringLiteral("plug"), QStringLiteral("allwinner")}), QString());
    QVERIFY(UsbDetection::IsAllwinnerConnected(wmi));
    QVERIFY(!UsbDetection::Verify_BurnModeRockchip(wmi));
    QCOMPARE(run({QStringLiteral("plug"), QStringLiteral("rockchip")}), QString());
    QVERIFY(UsbDetection::Verify_BurnModeRockchip(wmi));
    QCOMPARE(run({QStringLiteral("plug"), QStringLiteral("intel-sem-driver")}), QString());
    QVERIFY(!UsbDetection::IsIntelConnected(wmi)); // present, but the system could not configure it
    QCOMPARE(run({QStringLiteral("plug"), QStringLiteral("intel")}), QString());
    QVERIFY(UsbDetection::IsIntelConnected(wmi));

    // Without a name, unplug removes every simulated device. Four are plugged in at this point,
    // and each test that could see one of them must now answer false.
    QCOMPARE(run({QStringLiteral("unplug")}), QString());
    for (DeviceTest t : {DeviceTest::Allwinner, DeviceTest::Rockchip, DeviceTest::Intel, DeviceTest::AnyBel})
        QVERIFY2(!UsbDetection::run(t, wmi), qPrintable(UsbDetection::name(t)));
}

// No windows are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestDetection)
#include "tst_detection.moc"
