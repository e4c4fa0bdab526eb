/*
 * Checks the Linux sources that answer Windows-shaped questions: WMI queries, serial ports,
 * process captions and whether a document type can be opened. The parsers are handed text
 * directly. The device, disk and network tests first write an imitation of /sys, /proc and /run
 * into a temporary folder, then give its root to the reader, and compare the rows that come back.
 * The last test uses the real root instead, so it checks plausible ranges rather than exact
 * values.
 */
#include "platform/ProcessTree.h"
#include "platform/Wmi.h"
#include "platform/linux/CpuInfo.h"
#include "platform/linux/DesktopOpener.h"
#include "platform/linux/LinuxWmi.h"
#include "platform/linux/LogicalDisks.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/OsRelease.h"
#include "platform/linux/ProcStat.h"
#include "platform/linux/ProcessCaption.h"
#include "platform/linux/SysfsSerialPortMap.h"
#include "platform/linux/UsbPnpEntities.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates missing parent folders and replaces any earlier content. The file is closed when f goes
// out of scope, so a reader opened afterwards sees all of it. The function returns void because
// QVERIFY expands to a bare return.
void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QList<WmiRow> ask(Wmi &wmi, const char *wql)
{
    return wmi.query(QString::fromUtf8(wql));
}

// A /sys tree with the USB devices the rewriters look for.
void makeUsbTree(const QString &root)
{
    // Real sysfs lists devices and interfaces side by side here as links. This tree keeps plain
    // folders, with the interfaces inside their device.
    const QString base = root + QStringLiteral("/sys/bus/usb/devices/");
    auto device = [&](const QString &name, const char *vid, const char *pid, const QByteArray &config,
                      const QByteArray &product, const QByteArray &serial, const QList<QByteArray> &interfaces) {
        const QString d = base + name + QLatin1Char('/');
        put(d + "idVendor", QByteArray(vid) + "\n");
        put(d + "idProduct", QByteArray(pid) + "\n");
        // An empty config still writes the file, holding just a line break. That is how a device
        // without an active configuration is shown.
        put(d + "bConfigurationValue", config + "\n");
        // An empty product or serial writes no file at all, as sysfs leaves out attributes the
        // device does not supply.
        if (!product.isEmpty())
            put(d + "product", product + "\n");
        if (!serial.isEmpty())
            put(d + "serial", serial + "\n");
        int n = 0;
        for (const QByteArray &cls : interfaces) {
            // Interface folders are named device:configuration.interface, so the second interface
            // of 1-1 becomes 1-1:1.1.
            const QString i = d + name + QStringLiteral(":1.%1/").arg(n);
            // Interface numbers are two hexadecimal digits: 1 is written as 01 and 10 would be 0a.
            put(i + "bInterfaceNumber", QByteArray::number(n, 16).rightJustified(2, '0') + "\n");
            // cls packs class and subclass into one string: ff/42 gives class ff from the first
            // two characters and subclass 42 from position 3.
            put(i + "bInterfaceClass", cls.left(2) + "\n");
            put(i + "bInterfaceSubClass", cls.mid(3, 2) + "\n");
            ++n;
        }
    };
    device("usb1", "1d6b", "0002", "1", "EHCI Host Controller", "0000:00:1d.0", {"09/00"});
    // The one device here with two interfaces, and so the one that is expected to produce extra
    // MI_ rows.
    device("1-1", "0e8d", "2000", "1", "MT65xx Preloader", "", {"02/02", "0a/00"});
    // No configuration, product or serial: this device supplies the Error status and the fallback
    // caption.
    device("1-2", "8087", "07f6", "", "", "", {"ff/00"});
    // Shares its vendor id with 1-4.1, but has another interface subclass and no product name. The
    // two must end up with different captions.
    device("1-3", "2207", "320a", "1", "", "", {"ff/06"});
    device("1-4", "18d1", "4ee7", "1", "Pixel", "abc123", {"ff/42"});
    // The name means port 1 of a hub on port 4, which checks that deeper port paths are carried
    // into the id.
    device("1-4.1", "2207", "0006", "1", "rk3288", "", {"ff/42"});
}

// Describes four disks. rootDevice is what gets mounted at /, so the caller decides which disk
// counts as the system's.
void makeBlockTree(const QString &root, const QString &rootDevice)
{
    const QString sys = root + QStringLiteral("/sys/block/");
    put(sys + "sda/removable", "0\n");
    // Sysfs gives sizes in 512-byte sectors whatever the disk's own sector size is, so this is
    // about 256 GB.
    put(sys + "sda/size", "500118192\n");
    put(sys + "sda/sda1/partition", "1\n");
    put(sys + "sda/sda2/partition", "2\n");
    put(sys + "sdb/removable", "1\n");
    put(sys + "sdb/size", "30310400\n");
    put(sys + "sdb/sdb1/partition", "1\n");
    put(sys + "sdb/sdb1/dev", "8:17\n");
    put(sys + "sdb/sdb1/size", "20000000\n");
    put(sys + "sdb/sdb2/partition", "2\n");
    // The major:minor pair is the key to the udev database: 8:18 leads to the file b8:18 written
    // below.
    put(sys + "sdb/sdb2/dev", "8:18\n");
    put(sys + "sdb/sdb2/size", "10000000\n");
    put(sys + "sdc/removable", "1\n"); // card reader without a card
    put(sys + "sdc/size", "0\n");
    put(sys + "sdd/removable", "1\n"); // a stick without partitions or a known file system
    put(sys + "sdd/size", "4096\n");
    put(sys + "sdd/dev", "8:48\n");
    // how the sticks name themselves: sdb in sysfs, sdd only to udev
    put(sys + "sdb/device/vendor", "SanDisk \n");
    // Sysfs pads vendor and model with blanks. They have to be trimmed before the two are joined
    // into one name.
    put(sys + "sdb/device/model", "Cruzer Blade    \n");
    put(root + "/run/udev/data/b8:48", "E:ID_VENDOR=Generic\nE:ID_MODEL=Flash_Disk\n");
    // The unmounted partition has its file system and label only here. For sdb1, which has no such
    // entry, the type comes from the mount table.
    put(root + "/run/udev/data/b8:18", "S:disk/by-uuid/1234\nE:ID_FS_TYPE=ntfs\nE:ID_FS_LABEL=DADOS\n");
    QDir().mkpath(root + "/media/MY STICK");
    // The mount table writes a blank in a path as \040, while the folder created above has a real
    // blank. The reader has to decode it to name the right folder.
    put(root + "/proc/self/mounts",
        ("/dev/" + rootDevice
            + " / ext4 rw,relatime 0 0\n"
              "proc /proc proc rw 0 0\n"
              "/dev/sdb1 "
            + root + "/media/MY\\040STICK vfat rw 0 0\n")
            .toUtf8());
}
} // namespace

// The slots share no members. Those that need a tree build their own, so they can run alone or in
// any order.
class TestLinuxSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cpuInfo_data();
    void cpuInfo();
    void memInfo();
    void osRelease();
    void mountTable();
    void procStat_data();
    void procStat();
    void caption_data();
    void caption();
    void killSetTakesDescendants();
    void wqlConditions_data();
    void wqlConditions();
    void usbDevicesAsPnpEntities();
    void usbQueriesOfTheRewriters();
    void removableDrives();
    void removableDiskHoldingTheSystemIsNeverListed();
    void networkAdapters();
    void serialPorts();
    void desktopOpenerHandlers_data();
    void desktopOpenerHandlers();
    void thisMachineAnswersPlausibly();
};

void TestLinuxSources::cpuInfo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Both cores carry physical id 0, so the processor is reported once: names are per package,
    // not per core.
    QTest::newRow("one package, two cores")
        << "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ "
           "1.60GHz\nphysical id\t: 0\n\n"
           "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\nphysical id\t: 0\n\n"
        << QStringList{"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"};
    // The result is ordered by physical id and not by appearance: Xeon B has id 0 and comes first
    // although it is listed second.
    QTest::newRow("two packages") << "processor : 0\nmodel name : Xeon A\nphysical id : 1\n\nprocessor : 1\nmodel name "
                                     ": Xeon B\nphysical id : 0\n\n"
                                  << QStringList{"Xeon B", "Xeon A"};
    QTest::newRow("no package ids (virtual machine)") << "processor : 0\nmodel name : QEMU Virtual CPU\n\n"
                                                      << QStringList{"QEMU Virtual CPU"};
    // Without a model name line the Hardware line supplies the name.
    QTest::newRow("arm") << "processor : 0\nBogoMIPS : 48.00\n\nHardware : BCM2835\n" << QStringList{"BCM2835"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestLinuxSources::cpuInfo()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(CpuInfo::processorNames(text), names);
}

void TestLinuxSources::memInfo()
{
    // The kB in this file means 1024 bytes, so the expected total is 16,694,792,192.
    QCOMPARE(MemInfo::totalBytes("MemTotal:       16303508 kB\nMemFree:         1234 kB\n").value_or(0),
        quint64(16303508) * 1024);
    // A missing MemTotal line gives no value, which callers can tell apart from a total of zero.
    QCOMPARE(MemInfo::totalBytes("MemFree:  1 kB\n").has_value(), false);
}

void TestLinuxSources::osRelease()
{
    // Covers the quoting forms of this file: double quotes, single quotes, none, and escaped
    // quotes inside double ones.
    const QString text =
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME='Debian'\nVERSION_ID=12\nX=\"a \\\"b\\\"\"\n";
    QCOMPARE(OsRelease::value(text, "PRETTY_NAME"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    QCOMPARE(OsRelease::value(text, "NAME"), QStringLiteral("Debian"));
    QCOMPARE(OsRelease::value(text, "VERSION_ID"), QStringLiteral("12"));
    QCOMPARE(OsRelease::value(text, "X"), QStringLiteral("a \"b\""));
    // The key has to match as a whole. VERSION_ID ends in ID but must not answer for it.
    QCOMPARE(OsRelease::value(text, "ID"), QString());
}

void TestLinuxSources::mountTable()
{
    // The line reading "broken" has too few fields and is skipped without losing the entry after
    // it.
    const auto m = MountTable::parse(
        "/dev/sdb1 /media/ana/MY\\040STICK vfat rw,nosuid 0 0\nbroken\n/dev/nvme0n1p2 / ext4 rw 0 0\n");
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].device, QStringLiteral("/dev/sdb1"));
    QCOMPARE(m[0].mountPoint, QStringLiteral("/media/ana/MY STICK"));
    QCOMPARE(m[0].fsType, QStringLiteral("vfat"));
    QCOMPARE(m[1].mountPoint, QStringLiteral("/"));
}

void TestLinuxSources::procStat_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("comm");
    QTest::addColumn<char>("state");
    QTest::addColumn<qint64>("ppid");
    QTest::newRow("plain") << QByteArray("4242 (flash_tool.exe) S 1 4242 4242 0 -1 4194560 ...") << true
                           << "flash_tool.exe" << 'S' << qint64(1);
    // The name may itself hold blanks and parentheses, so it runs from the first opening to the
    // last closing one. Here that is a) b (c), and the state R is read after it.
    QTest::newRow("blank and parenthesis in name")
        << QByteArray("77 (a) b (c)) R 76 77 0") << true << "a) b (c)" << 'R' << qint64(76);
    QTest::newRow("zombie") << QByteArray("9 (adb) Z 8 9") << true << "adb" << 'Z' << qint64(8);
    // Parent 2 is kthreadd, from which Linux starts its kernel threads.
    QTest::newRow("kernel thread") << QByteArray("12 (kworker/0:0H-events_highpri) I 2 0 0 0 -1 69238880 0") << true
                                   << "kworker/0:0H-events_highpri" << 'I' << qint64(2);
    // Without a closing parenthesis the end of the name is unknown, so the whole record is
    // refused.
    QTest::newRow("truncated") << QByteArray("9 (adb") << false << "" << '?' << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << "" << '?' << qint64(0);
}

void TestLinuxSources::procStat()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    const auto s = ProcStat::parse(text);
    QCOMPARE(s.has_value(), ok);
    if (!ok)
        return;
    QFETCH(QString, comm);
    QFETCH(char, state);
    QFETCH(qint64, ppid);
    QCOMPARE(s->comm, comm);
    QCOMPARE(s->state, state);
    QCOMPARE(s->parentPid, ppid);
    // Ties the expected answer to the row's name: true for the kworker row and false for the other
    // accepted ones, the zombie included.
    QCOMPARE(s->isKernelThread(), comm.startsWith(QLatin1String("kworker")));
}

void TestLinuxSources::caption_data()
{
    // The kernel cuts comm to 15 characters. The rows check when a fuller name may be taken from
    // the command line instead.
    QTest::addColumn<QString>("comm");
    QTest::addColumn<QStringList>("cmdline");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("caption");
    QTest::newRow("short name is whole") << "adb" << QStringList{"adb", "fork-server", "server"} << "/usr/bin/adb"
                                         << "adb";
    // UpgradeDownload has exactly 15 letters, so it may have been cut. The file name in argv0
    // starts with it and is longer, so that one is used.
    QTest::newRow("cut name completed from argv0")
        << "UpgradeDownload" << QStringList{"/opt/t/UpgradeDownload.exe", "-x"} << "/opt/t/UpgradeDownload.exe"
        << "UpgradeDownload.exe";
    // For a script argv0 is the interpreter, which does not start with the cut name, so argv1
    // supplies the rest.
    QTest::newRow("cut name of a script completed from argv1")
        << "QSaharaServer.e" << QStringList{"/bin/sh", "/w/QSaharaServer.exe"} << "/usr/bin/dash"
        << "QSaharaServer.exe";
    // With 14 characters the name is complete. The loader shown as the executable must not replace
    // it.
    QTest::newRow("windows path in argv0")
        << "CmdDloader.exe" << QStringList{"C:\\tools\\CmdDloader.exe"} << "/usr/bin/wine64-preloader"
        << "CmdDloader.exe";
    // Also 15 characters, but neither source starts with it, so the cut name is kept instead of an
    // unrelated one.
    QTest::newRow("cut name without a longer source") << "averyverylongna" << QStringList{"x"} << "/usr/bin/x"
                                                      << "averyverylongna";
    QTest::newRow("kernel thread") << "kworker/0:1" << QStringList{} << ""
                                   << "kworker/0:1";
    // With no comm at all, the file name part of argv0 serves as the caption.
    QTest::newRow("no comm") << "" << QStringList{"/usr/bin/foo"} << ""
                             << "foo";
}

void TestLinuxSources::caption()
{
    QFETCH(QString, comm);
    QFETCH(QStringList, cmdline);
    QFETCH(QString, exe);
    QFETCH(QString, caption);
    QCOMPARE(ProcessCaption::choose(comm, cmdline, exe), caption);
}

void TestLinuxSources::killSetTakesDescendants()
{
    // Entries are pid, parent pid and name. Process 50 is a child of 10 and plays the caller
    // itself, and 31 has the same name as 11 but a parent that is not being killed.
    const QList<ProcessInfo> ps{{1, 0, "init"}, {10, 1, "flash_tool.exe"}, {11, 10, "helper"}, {12, 11, "grandchild"},
        {20, 1, "FLASH_TOOL.EXE"}, {30, 1, "other"}, {31, 30, "helper"}, {40, 1, "adb"}, {50, 10, "self"}};
    // Matches come first, in list order and ignoring case (10, 20), then their descendants level
    // by level (11, then 12). The pid given last is left out although its parent is in the set, so
    // the caller does not kill itself.
    QCOMPARE(ProcessTree::killSet(ps, "flash_tool.exe", 50), (QList<qint64>{10, 20, 11, 12}));
    // The .exe ending is optional in the match, so a Windows name finds the Linux process.
    QCOMPARE(ProcessTree::killSet(ps, "adb.exe", 0), QList<qint64>{40});
    QCOMPARE(ProcessTree::killSet(ps, "nothing.exe", 0), QList<qint64>{});
    // An empty name must select nothing. Treating it as a match for anything would take down
    // unrelated processes.
    QCOMPARE(ProcessTree::killSet(ps, "", 0), QList<qint64>{});
}

void TestLinuxSources::wqlConditions_data()
{
    QTest::addColumn<QString>("wql");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<bool>("matches");
    // Values are compared without regard to case, so "c:" finds the row's "C:". Double and single
    // quotes are both accepted.
    QTest::newRow("double-quoted text") << "SELECT Size FROM Win32_LogicalDisk where Caption =\"c:\"" << true << true;
    QTest::newRow("single-quoted text, other case")
        << "SELECT * FROM Win32_PnPEntity where status='ok'" << true << true;
    // Two quotes inside the text stand for one, so this looks for it's. It parses but does not
    // match the row.
    QTest::newRow("doubled quote") << "SELECT * FROM X where Caption='it''s'" << true << false;
    QTest::newRow("and") << "SELECT * FROM X WHERE caption='C:' AND DriveType=3" << true << true;
    QTest::newRow("and, one fails") << "SELECT * FROM X WHERE caption='C:' AND DriveType=2" << true << false;
    QTest::newRow("boolean") << "SELECT * FROM X where IPEnabled=true" << true << true;
    QTest::newRow("boolean false") << "SELECT * FROM X where IPEnabled=false" << true << false;
    // A property the row lacks makes the condition false; it is not a parse error.
    QTest::newRow("missing property") << "SELECT * FROM X where Nothing='x'" << true << false;
    // LIKE and OR make the whole query fail to parse. Ignoring them would return rows that were
    // not asked for.
    QTest::newRow("like is outside the subset") << "SELECT * FROM X where Caption LIKE 'C%'" << false << false;
    QTest::newRow("or is outside the subset") << "SELECT * FROM X where DriveType=2 OR DriveType=3" << false << false;
    QTest::newRow("unclosed quote") << "SELECT * FROM X where Caption='C:" << false << false;
}

void TestLinuxSources::wqlConditions()
{
    QFETCH(QString, wql);
    QFETCH(bool, parses);
    QFETCH(bool, matches);
    const WmiRow row{{"Caption", "C:"}, {"Status", "OK"}, {"DriveType", 3}, {"IPEnabled", true}};
    const auto q = WqlQuery::parse(wql);
    QCOMPARE(q.has_value(), parses);
    // matches can be asked only of a parsed query. For the rejected rows the last column is
    // filler.
    if (q)
        QCOMPARE(q->matches(row), matches);
}

void TestLinuxSources::usbDevicesAsPnpEntities()
{
    QTemporaryDir root;
    makeUsbTree(root.path());
    // This reader takes the sys folder itself, whereas LinuxWmi below takes the root above it.
    const QList<WmiRow> rows = UsbPnpEntities::read(root.path() + "/sys");
    QStringList ids;
    QMap<QString, WmiRow> byId;
    for (const WmiRow &r : rows) {
        // ids keeps the order in which the rows arrive, for the list comparison, and byId then
        // finds single rows without relying on that order.
        ids << r.value("DeviceID").toString();
        byId.insert(ids.last(), r);
    }
    // Devices follow their port path, each with its interfaces directly after it, and the root hub
    // comes last. Port 1-4.1 turns into 5&1&4&1, interfaces take 7 as their prefix, and vendor ids
    // and serials are put in upper case: abc123 becomes ABC123. A device with one interface gets
    // no MI_ row.
    QCOMPARE(ids,
        (QStringList{"USB\\VID_0E8D&PID_2000\\5&1&1", "USB\\VID_0E8D&PID_2000&MI_00\\7&1&1",
            "USB\\VID_0E8D&PID_2000&MI_01\\7&1&1", "USB\\VID_8087&PID_07F6\\5&1&2", "USB\\VID_2207&PID_320A\\5&1&3",
            "USB\\VID_18D1&PID_4EE7\\ABC123", "USB\\VID_2207&PID_0006\\5&1&4&1", "USB\\ROOT_HUB\\USB1"}));
    QCOMPARE(byId["USB\\VID_0E8D&PID_2000\\5&1&1"].value("Caption").toString(), QStringLiteral("MT65xx Preloader"));
    // The device without a configuration is still listed, but with a status other than OK. The
    // queries below filter on exactly that.
    QCOMPARE(byId["USB\\VID_8087&PID_07F6\\5&1&2"].value("Status").toString(), QStringLiteral("Error"));
    QCOMPARE(byId["USB\\VID_8087&PID_07F6\\5&1&2"].value("Caption").toString(), QStringLiteral("Dispositivo USB"));
    QCOMPARE(byId["USB\\VID_2207&PID_320A\\5&1&3"].value("Caption").toString(), QStringLiteral("Rockusb Device"));
    QCOMPARE(byId["USB\\VID_2207&PID_0006\\5&1&4&1"].value("Caption").toString(), QStringLiteral("rk3288")); // adb mode
    QCOMPARE(byId["USB\\VID_18D1&PID_4EE7\\ABC123"].value("Status").toString(), QStringLiteral("OK"));
    // A serial with a blank in it is not usable in an id, so the port path takes its place: 2-1
    // gives 5&2&1.
    QCOMPARE(UsbPnpEntities::instanceId("has blank", "2-1"), QStringLiteral("5&2&1"));
}

void TestLinuxSources::usbQueriesOfTheRewriters()
{
    QTemporaryDir root;
    makeUsbTree(root.path());
    LinuxWmi wmi(root.path());
    // Six devices plus the two interface rows of the first one make eight.
    QCOMPARE(ask(wmi, "SELECT deviceid FROM Win32_PnPEntity").size(), 8);
    QString joined;
    // The ids are joined into one string and searched for parts.
    for (const WmiRow &r : ask(wmi, "SELECT deviceid FROM Win32_PnPEntity where status='OK'"))
        joined += r.value("deviceid").toString();
    QVERIFY(joined.contains("VID_0E8D"));
    QVERIFY(!joined.contains("VID_8087&PID_07F6")); // not configured: not OK
    // Two conditions joined by and leave one row: the other device of the same vendor is captioned
    // by its product name.
    const auto rock = ask(wmi, "SELECT * FROM Win32_PnPEntity where caption='Rockusb Device' and status='OK'");
    QCOMPARE(rock.size(), 1);
    QCOMPARE(rock[0].value("DeviceID").toString(), QStringLiteral("USB\\VID_2207&PID_320A\\5&1&3"));
}

void TestLinuxSources::removableDrives()
{
    QTemporaryDir root;
    makeBlockTree(root.path(), "sda2");
    LinuxWmi wmi(root.path());
    const auto rows = ask(wmi, "SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2");
    // sda is not removable and sdc has size zero, so what remains is sdb1, sdb2 and sdd.
    QCOMPARE(rows.size(), 3);
    // A mounted volume is named by its mount point, with the \040 decoded. The unmounted ones
    // below are named by their device.
    QCOMPARE(rows[0].value("Name").toString(), root.path() + "/media/MY STICK");
    QCOMPARE(rows[0].value("FileSystem").toString(), QStringLiteral("FAT32"));
    QVERIFY(rows[0].value("Size").toString().toULongLong() > 0);
    QCOMPARE(rows[1].value("Name").toString(), QStringLiteral("/dev/sdb2"));
    QCOMPARE(rows[1].value("FileSystem").toString(), QStringLiteral("NTFS"));
    // 10,000,000 sectors of 512 bytes are 5,120,000,000 bytes. The size travels as text and not as
    // a number.
    QCOMPARE(rows[1].value("Size").toString(), QString::number(10000000ull * 512));
    // A disk without partitions is offered as a volume of its own, under the name of the whole
    // disk.
    QCOMPARE(rows[2].value("Name").toString(), QStringLiteral("/dev/sdd"));
    QVERIFY(rows[2].value("FileSystem").isNull()); // no file system: a damaged drive
    QCOMPARE(rows[2].value("DriveType").toInt(), 2);
    // what a person knows them by
    QCOMPARE(rows[1].value("VolumeName").toString(), QStringLiteral("DADOS"));
    QCOMPARE(rows[1].value("DiskModel").toString(), QStringLiteral("SanDisk Cruzer Blade"));
    QCOMPARE(rows[1].value("VolumeDevice").toString(), QStringLiteral("/dev/sdb2"));
    // This disk has no vendor or model in sysfs, so the udev entry is used and the underscore in
    // Flash_Disk becomes a blank.
    QCOMPARE(rows[2].value("DiskModel").toString(), QStringLiteral("Generic Flash Disk"));
    QCOMPARE(rows[2].value("VolumeName").toString(), QString());

    // C: stands for whatever is mounted at /, here sda2 with ext4. It is found although its disk
    // is not removable.
    const auto system = ask(wmi, "SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\"");
    QCOMPARE(system.size(), 1);
    QVERIFY(system[0].value("Size").toString().toULongLong() >= system[0].value("FreeSpace").toString().toULongLong());
    QCOMPARE(system[0].value("FileSystem").toString(), QStringLiteral("EXT4"));
    QCOMPARE(LogicalDisks::windowsFileSystem("exfat"), QStringLiteral("exFAT"));
    // The kernel shows block devices mounted through FUSE as fuseblk, which does not name the real
    // file system. It is reported as NTFS.
    QCOMPARE(LogicalDisks::windowsFileSystem("fuseblk"), QStringLiteral("NTFS"));
}

void TestLinuxSources::removableDiskHoldingTheSystemIsNeverListed()
{
    QTemporaryDir root;
    // Now sdb1 is mounted at / as well as under media. The whole of sdb has to vanish from the
    // list, including sdb2, which is not mounted at all.
    makeBlockTree(root.path(), "sdb1");
    LinuxWmi wmi(root.path());
    const auto rows = ask(wmi, "SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("Name").toString(), QStringLiteral("/dev/sdd"));
}

void TestLinuxSources::networkAdapters()
{
    QTemporaryDir root;
    const QString net = root.path() + "/sys/class/net/";
    // Three interfaces of which one may pass: the loopback's state is unknown, eth0 is down and
    // wlan0 is up. The address comes back in upper case.
    put(net + "lo/address", "00:00:00:00:00:00\n");
    put(net + "lo/operstate", "unknown\n");
    put(net + "eth0/address", "00:1a:2b:3c:4d:5e\n");
    put(net + "eth0/operstate", "down\n");
    put(net + "wlan0/address", "aa:bb:cc:dd:ee:ff\n");
    put(net + "wlan0/operstate", "up\n");
    LinuxWmi wmi(root.path());
    const auto rows = ask(wmi, "SELECT MACAddress FROM Win32_NetworkAdapterConfiguration where IPEnabled=true");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("MACAddress").toString(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
}

void TestLinuxSources::serialPorts()
{
    QTemporaryDir root;
    const QString tty = root.path() + "/sys/class/tty/";
    // tty0 gets no device folder, as a virtual console has no hardware behind it, and so it is not
    // listed.
    QDir().mkpath(tty + "tty0");
    QDir().mkpath(tty + "ttyUSB0/device");
    QDir().mkpath(tty + "ttyACM1/device");
    put(tty + "ttyS0/type", "4\n");
    QDir().mkpath(tty + "ttyS0/device");
    // This port has a device folder just like ttyS0. Its type of 0 is what keeps it out of the
    // list, while the USB ports are listed without a type file.
    put(tty + "ttyS1/type", "0\n");
    QDir().mkpath(tty + "ttyS1/device");
    SysfsSerialPortMap map(root.path() + "/sys");
    QVERIFY(map.exists());
    QStringList ports;
    for (const auto &e : map.entries()) {
        ports << e.portName;
        QVERIFY(!e.valueName.isEmpty());
    }
    // The ports come back sorted by name, not in the order in which they were created.
    QCOMPARE(ports, (QStringList{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    // A missing sys folder is reported through exists and yields an empty list instead of an
    // error.
    SysfsSerialPortMap none(root.path() + "/nothing");
    QVERIFY(!none.exists());
    QVERIFY(none.entries().isEmpty());
}

void TestLinuxSources::desktopOpenerHandlers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("pdfOpens");
    // An empty file name writes nothing, so the places searched do not exist. That must read as no
    // handler.
    QTest::newRow("nothing installed") << QString() << QByteArray() << false;
    QTest::newRow("an application's cache")
        << "data/applications/mimeinfo.cache" << QByteArray("[MIME Cache]\napplication/pdf=evince.desktop;\n") << true;
    QTest::newRow("cache of other kinds only")
        << "data/applications/mimeinfo.cache" << QByteArray("[MIME Cache]\ntext/plain=gedit.desktop;\n") << false;
    QTest::newRow("user's default") << "config/mimeapps.list"
                                    << QByteArray("[Default Applications]\napplication/pdf=okular.desktop\n") << true;
    // The type is named here too, but in the section that takes associations away, so finding the
    // text alone is not enough.
    QTest::newRow("removed association only")
        << "config/mimeapps.list" << QByteArray("[Removed Associations]\napplication/pdf=okular.desktop\n") << false;
    // A key without a value names no application and does not count as a handler.
    QTest::newRow("empty default") << "config/mimeapps.list" << QByteArray("[Default Applications]\napplication/pdf=\n")
                                   << false;
    QTest::newRow("mailcap") << "mailcap" << QByteArray("# viewers\napplication/pdf; mupdf %s\n") << true;
    QTest::newRow("mailcap of the whole group") << "mailcap" << QByteArray("application/*; run-any %s\n") << true;
}

void TestLinuxSources::desktopOpenerHandlers()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, pdfOpens);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    if (!file.isEmpty())
        put(root + file, content);
    // Replaces the search places with folders of this test, so the applications installed on the
    // machine cannot change the result.
    DesktopOpener::Places places;
    places.configDirs = {root + QStringLiteral("config")};
    places.dataDirs = {root + QStringLiteral("data")};
    places.mailcapFiles = {root + QStringLiteral("mailcap")};
    QCOMPARE(DesktopOpener::hasHandler(QStringLiteral("application/pdf"), places), pdfOpens);
}

void TestLinuxSources::thisMachineAnswersPlausibly()
{
    // Without an argument the real system is read.
    LinuxWmi wmi;
    const auto os = ask(wmi, "SELECT Caption,Ostype,Version FROM CIM_OperatingSystem");
    QCOMPARE(os.size(), 1);
    QVERIFY(!os[0].value("Caption").toString().isEmpty());
    QVERIFY(!os[0].value("Version").toString().isEmpty());
    // The query spells the property Ostype and this line OSType, so letter case must not matter
    // when a value is read.
    QCOMPARE(os[0].value("OSType").toInt(), 36);
    const auto cpu = ask(wmi, "SELECT name FROM Win32_Processor");
    QVERIFY(!cpu.isEmpty());
    QVERIFY(!cpu.last().value("name").toString().isEmpty());
    const int width = ask(wmi, "SELECT AddressWidth FROM Win32_Processor").last().value("AddressWidth").toInt();
    QVERIFY(width == 32 || width == 64);
    const auto mem = ask(wmi, "SELECT TotalPhysicalMemory FROM Win32_ComputerSystem");
    QCOMPARE(mem.size(), 1);
    const quint64 bytes = mem[0].value("TotalPhysicalMemory").toString().toULongLong();
    // Accepts between 256 MiB and 64 TiB. A mistake by a factor of 1024 would leave this range on
    // ordinary machines.
    QVERIFY(bytes > 256ull << 20 && bytes < 64ull << 40);
    const auto disk = ask(wmi, "SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\"");
    QCOMPARE(disk.size(), 1);
    const quint64 size = disk[0].value("Size").toString().toULongLong();
    QVERIFY(size > 0);
    QVERIFY(disk[0].value("FreeSpace").toString().toULongLong() <= size);
    const auto me = ask(wmi, "SELECT Caption FROM Win32_Process");
    QVERIFY(me.size() > 1);
    bool foundSelf = false;
    // This program's name has 16 characters, one more than the kernel keeps in comm. Finding it in
    // full shows that captions are completed from the command line on a live system. Renaming the
    // executable means changing this text.
    for (const WmiRow &r : me)
        if (r.value("Caption").toString() == QStringLiteral("tst_linuxsources"))
            foundSelf = true;
    QVERIFY(foundSelf);
    QVERIFY(!ask(wmi, "SELECT PrimaryOwnerName,UserName FROM Win32_ComputerSystem")[0]
                 .value("UserName")
                 .toString()
                 .isEmpty());
}

// As in the other tests, this supplies a main without a GUI, and the moc include after it is
// needed because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestLinuxSources)
#include "tst_linuxsources.moc"
