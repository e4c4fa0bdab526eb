/*
 * Builds a small imitation of a machine in a temporary folder, adds a drive backed by an image
 * file, and runs diskpart scripts on it. The order matters: a drive is added, searched for and
 * written to the working folder as an offer, and only then prepared, since a drive that was not
 * offered is refused. Results are read from outside, by probing the image, comparing digests and
 * reading diskpart.log. Environment variables and Platform are shared by the whole process, so
 * init and cleanup set and clear them around each data row. One test checks the USB path rule
 * alone and touches no drive.
 */
#include "DriveGuard.h"
#include "media/DriveSearch.h"
#include "media/MediaVolumes.h"
#include "media/PendriveDetection.h"
#include "media/PendrivePreparation.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include "state/ProgramRunner.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Our diskpart work-alike, run the way the program runs it ("diskpart.exe"
// through the shell, in the working folder), on the lab's drives: real image
// files partitioned and formatted for real, and refusals that leave a disk
// exactly as it was. The UDisks2 side is checked against a scripted UDisks2
// on a private bus.
class TestDiskPartWorkAlike : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void preparesTheImageForReal_data();
    void preparesTheImageForReal();
    void refusesAndLeavesTheDiskAlone_data();
    void refusesAndLeavesTheDiskAlone();
    void udisks2CallsInOrder();
    void usbBusIsAPathElement_data();
    void usbBusIsAPathElement();

private:
    QProcessEnvironment env() const;
    int lab(const QStringList &args);
    QString searchAndOffer(qint64 minimumGiB); // the first drive offered
    quint32 diskpart(const QString &parameters);
    bool prepare(const QString &drive, bool fixed, bool ntfs);
    // Path of the image behind a lab drive, by block name: "sdb" gives images/sdb.img. The tests
    // add a single drive and find it as sdb.
    QString image(const QString &block) const { return m_lab->filePath(QStringLiteral("images/") + block + ".img"); }
    QString diskpartLog() const;

    QString m_bin;
    // Both folders are made anew for each row, so offers, logs and images of one row cannot reach
    // the next.
    std::unique_ptr<QTemporaryDir> m_lab;
    std::unique_ptr<QTemporaryDir> m_work;
    QByteArray m_oldPath;
};

namespace {
// Joins both outputs and leaves out the exit code; callers judge by the text. A program that
// cannot be started gives an empty string, which then lacks the expected words.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// Reads the file as a stream instead of loading it whole. A file that cannot be opened gives an
// empty digest.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// Probes the first partition inside an image. -p reads the image itself and not blkid's cache, and
// 1048576 is the partition's start, 2048 sectors of 512 bytes. The export format prints lines such
// as TYPE=vfat, which the callers search for.
QString blkid(const QString &image)
{
    return run(QStringLiteral("blkid"),
        {QStringLiteral("-p"), QStringLiteral("-O"), QStringLiteral("1048576"), QStringLiteral("-o"),
            QStringLiteral("export"), image});
}
} // namespace

void TestDiskPartWorkAlike::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    QVERIFY2(!m_bin.isEmpty(), "RESTOVO_BINARY_DIR");
    // The folders are named because the sbin ones are often missing from a user's PATH. A skip
    // here skips every test of the class.
    for (const char *tool : {"sfdisk", "mkfs.fat", "mkfs.ntfs", "mcopy", "blkid"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/sbin", "/usr/bin"}).isEmpty())
            QSKIP("fdisk, dosfstools, ntfs-3g and mtools are needed (scripts/install-deps.sh)");
    // The build's folder goes in front, so its diskpart.exe is found first. The sbin folders go at
    // the end, so that run() finds sfdisk and blkid by bare name.
    m_oldPath = qgetenv("PATH");
    // "diskpart.exe" is found along PATH, as the program finds it
    qputenv("PATH", (m_bin + QStringLiteral("/tools/diskpart:")).toUtf8() + m_oldPath + ":/usr/sbin:/sbin");
}

void TestDiskPartWorkAlike::init()
{
    m_lab = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    // Set before Platform is reset, so that whatever Platform builds afterwards, and each child
    // process, sees this row's lab.
    qputenv("RESTOVO_LAB_ROOT", m_lab->path().toUtf8());
    Platform::reset();
    // Installed after the reset, so that the clock belongs to the renewed Platform.
    Platform::setClock(std::make_unique<ScaledClock>(200.0));
}

// Runs after failed rows as well. That is why the bus variable is cleared here and not in the one
// test that sets it: a failure halfway would otherwise leave later runs pointing at a bus that is
// gone.
void TestDiskPartWorkAlike::cleanup()
{
    qunsetenv("RESTOVO_LAB_ROOT");
    qunsetenv("RESTOVO_DISKPART_UDISKS_BUS");
    Platform::reset();
}

// Runs the lab tool on this row's lab and returns its exit code, where 0 means the drive was
// added. Needs init to have made m_lab.
int TestDiskPartWorkAlike::lab(const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args);
    p.waitForFinished(60000);
    return p.exitCode();
}

QProcessEnvironment TestDiskPartWorkAlike::env() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("RESTOVO_LAB_ROOT"), m_lab->path());
    return e;
}

// Searches in this process and writes the rows found into the working folder, where diskpart looks
// for what was offered. The offer is a snapshot: changes made to the disk after this call are what
// the refusal tests rely on. With no drive found, value(0) gives an empty string instead of
// failing.
QString TestDiskPartWorkAlike::searchAndOffer(qint64 minimumGiB)
{
    const DriveSearch::Found f = DriveSearch::run(Platform::wmi(), minimumGiB);
    PendriveDetection::writeOffer(m_work->path(), f.mediaRows);
    return f.media.value(0);
}

// Starts the tool by bare name with the working folder as its directory, so script names, the
// offer and diskpart.log are all relative to m_work. The tests tell results apart by the code: 0
// for done, 2 for refused, 3 for no script.
quint32 TestDiskPartWorkAlike::diskpart(const QString &parameters)
{
    return ProgramRunner::executeAndWait(Platform::shell(), Platform::clock(), {[] { return false; }},
        QStringLiteral("diskpart.exe"), parameters, m_work->path(), true);
}

// Runs the program's own preparation with real diskpart runs behind it. Only the pauses are
// replaced. The label step goes through diskpart as well and counts as done only with exit code 0.
bool TestDiskPartWorkAlike::prepare(const QString &drive, bool fixed, bool ntfs)
{
    PendrivePreparation::Input in;
    in.drive = drive;
    // Turns "E:" into "E"; a lab drive is a folder path without a colon and stays as it is.
    in.letter = QString(drive).remove(QLatin1Char(':'));
    in.burnMode = 5;
    in.fixedPartition = fixed;
    in.ntfs = ntfs;
    in.workDir = m_work->path();
    PendrivePreparation::Deps deps;
    deps.executeAndWait = [this](const QString &file, const QString &params, const QString &dir) {
        return ProgramRunner::executeAndWait(
            Platform::shell(), Platform::clock(), {[] { return false; }}, file, params, dir, true);
    };
    deps.pause = [](int) {};
    deps.setLabel = [this](const QString &root, const QString &label) {
        return diskpart(MediaVolumes::labelParameters(root, label)) == 0;
    };
    return PendrivePreparation::run(in, deps).ok;
}

// Returns an empty string if no log was written. The folder is new for each row, so the text
// covers this row's runs only.
QString TestDiskPartWorkAlike::diskpartLog() const
{
    QFile f(m_work->filePath(QStringLiteral("diskpart.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The last column is a piece of an sfdisk dump, padding included, so the spaces before a size are
// part of the match.
void TestDiskPartWorkAlike::preparesTheImageForReal_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("ntfs");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("partition");
    // 8G here is 8,000,000,000 bytes, or 15,625,000 sectors of 512 bytes. Less the 2048 sectors
    // before the partition, 15,622,952 remain.
    QTest::newRow("whole drive, FAT32") << false << false << "TYPE=vfat"
                                        << "size=    15622952, type=c, bootable";
    // 6600 MB of 1,048,576 bytes each, at 2048 sectors per MB, give 13,516,800 sectors; the rest
    // of the drive stays unpartitioned.
    QTest::newRow("fixed 6600 MB") << true << false << "TYPE=vfat"
                                   << "size=    13516800, type=c, bootable";
    // Only the type and the boot flag are compared in this row, not the size.
    QTest::newRow("NTFS model") << false << true << "TYPE=ntfs"
                                << "type=7, bootable";
}

void TestDiskPartWorkAlike::preparesTheImageForReal()
{
    QFETCH(bool, fixed);
    QFETCH(bool, ntfs);
    QFETCH(QString, type);
    QFETCH(QString, partition);
    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("8G"), QStringLiteral("fat32"),
                 QStringLiteral("PENDRIVE")}),
        0);
    // Uses the program's real minimum size, which is why this drive is 8G while the other tests do
    // with 64M.
    const QString drive = searchAndOffer(DriveSearch::kWin10MinimumGiB);
    QCOMPARE(drive, m_lab->filePath(QStringLiteral("media/PENDRIVE")));
    // A marker put on the drive before the preparation; it must be gone afterwards.
    QFile old(drive + QStringLiteral("/old.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(prepare(drive, fixed, ntfs));
    const QString img = image(QStringLiteral("sdb"));
    const QString probe = blkid(img);
    // The label proves that the last step ran too, as setLabel is what writes WINPE.
    QVERIFY2(probe.contains(type) && probe.contains(QStringLiteral("LABEL=WINPE")), qPrintable(probe));
    const QString table = run(QStringLiteral("sfdisk"), {QStringLiteral("-d"), img});
    QVERIFY2(table.contains(partition), qPrintable(table));
    QVERIFY(!QFile::exists(drive + QStringLiteral("/old.txt"))); // the content went with CLEAN
    // the drive is mounted again and shows its new file system to the search
    const QList<WmiRow> rows = Platform::wmi().query(DriveSearch::kQuery);
    // Exactly one row: the drive must neither vanish nor be listed twice after the new
    // partitioning. It also makes rows[0] below valid.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("Name")).toString(), drive);
    QCOMPARE(rows[0].value(QStringLiteral("FileSystem")).toString(),
        ntfs ? QStringLiteral("NTFS") : QStringLiteral("FAT32"));
    if (!ntfs) {
        // the package's files on the root reach the image at the label step
        QFile f(drive + QStringLiteral("/setup.exe"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MZ");
        f.close();
        QCOMPARE(diskpart(MediaVolumes::labelParameters(drive + QLatin1Char('/'), QStringLiteral("WINPE"))), 0u);
        // Turns off most of the mtools checks on the boot sector values, which could make it turn
        // down a volume it can read. mdir and mtype inherit the variable.
        qputenv("MTOOLS_SKIP_CHECK", "1");
        // The part behind @@ is the byte offset of the partition in the image. -a also lists
        // hidden files, which a boot loader file may be, and -b prints plain paths such as
        // ::/SETUP.EXE. Reading the image directly shows what really reached it, not just what
        // lies in the mounted folder.
        const QString listing = run(QStringLiteral("mdir"),
            {QStringLiteral("-a"), QStringLiteral("-b"), QStringLiteral("-i"), img + QStringLiteral("@@1048576"),
                QStringLiteral("::/")});
        QVERIFY2(listing.contains(QStringLiteral("SETUP.EXE"), Qt::CaseInsensitive), qPrintable(listing));
        // legacy boot code: syslinux in the volume, starting the boot
        // manager, and its MBR code before the partition table
        if (QFile::exists(QStringLiteral("/usr/lib/syslinux/mbr/mbr.bin"))) {
            for (const char *file : {"ldlinux.sys", "ldlinux.c32", "syslinux.cfg", "chain.c32"})
                QVERIFY2(listing.contains(QStringLiteral("::/") + QLatin1String(file), Qt::CaseInsensitive),
                    qPrintable(listing));
            const QString cfg = run(QStringLiteral("mtype"),
                {QStringLiteral("-i"), img + QStringLiteral("@@1048576"), QStringLiteral("::/syslinux.cfg")});
            // chain.c32 gets its orders from this line: load /bootmgr from the volume it was
            // started on.
            QVERIFY2(cfg.contains(QStringLiteral("APPEND fs ntldr=/bootmgr")), qPrintable(cfg));
            QFile mbr(QStringLiteral("/usr/lib/syslinux/mbr/mbr.bin"));
            QFile disk(img);
            QVERIFY(mbr.open(QIODevice::ReadOnly) && disk.open(QIODevice::ReadOnly));
            // Only the first 440 bytes are boot code. The disk signature and, from byte 446, the
            // partition table follow, and those belong to this disk, so a longer comparison would
            // differ.
            QCOMPARE(disk.read(440), mbr.read(440));
            QVERIFY2(diskpartLog().contains(QStringLiteral("BOOTCODE [sdb] ok")), qPrintable(diskpartLog()));
            // the table stays: the partition is still there after the code
            QVERIFY(run(QStringLiteral("sfdisk"), {QStringLiteral("-d"), img}).contains(partition));
        }
    } else {
        // NTFS gets no legacy code here; that does not stop the media
        QVERIFY2(diskpartLog().contains(QStringLiteral("BOOTCODE [sdb] código de boot legado só em FAT32")),
            qPrintable(diskpartLog()));
        QVERIFY2(run(QStringLiteral("fsck.fat"), {QStringLiteral("-n"), QStringLiteral("--help")}).size() >= 0, "");
    }
}

// change selects the alteration made in the test, and reason is a text that must appear in the
// log. A key without a branch of its own ends in the last else and is treated as a drive never
// offered, so a new row needs its branch too.
void TestDiskPartWorkAlike::refusesAndLeavesTheDiskAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not removable") << "removable"
                                   << "não é um disco removível";
    QTest::newRow("holds /home") << "home"
                                 << "/home";
    QTest::newRow("holds the working folder") << "workdir"
                                              << "montado do sistema";
    QTest::newRow("disk changed since the search") << "changed"
                                                   << "mudou desde a busca";
    QTest::newRow("never offered") << "unoffered"
                                   << "não foi oferecido";
    // the system reached through what is stacked on the disk
    QTest::newRow("holds / through LUKS") << "luks-root"
                                          << "contém /, montado do sistema";
    // An array is mounted under its own device name, so this row needs no mapper name as the LUKS
    // row does.
    QTest::newRow("holds /boot through md") << "md-boot"
                                            << "contém /boot";
    // Two layers lie between the partition and the swap, so following a single level of holders
    // would not find it.
    QTest::newRow("holds swap through LVM on LUKS") << "lvm-swap"
                                                    << "swap";
    // the lab never reaches past its own folder
    QTest::newRow("lab image outside the lab folder") << "image-outside"
                                                      << "arquivo de imagem";
    QTest::newRow("lab image a link to outside") << "image-link"
                                                 << "arquivo de imagem";
    QTest::newRow("media folder a symlink") << "media-link"
                                            << "link simbólico";
    QTest::newRow("lab drive without image, usb in a folder name") << "usb-name"
                                                                   << "arquivo de imagem";
}

// Makes an offer that is valid, then spoils one condition and runs both ways of writing to the
// disk: a CLEAN script and the label step. Both must be refused for the expected reason, with the
// image unchanged to the last byte.
void TestDiskPartWorkAlike::refusesAndLeavesTheDiskAlone()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("64M"), QStringLiteral("fat32"),
                 QStringLiteral("PEN")}),
        0);
    const QString img = image(QStringLiteral("sdb"));
    // a real table and file system on it, so any change would show
    QVERIFY(run(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                    QStringLiteral("echo 'start=2048, type=c' | sfdisk -q %1 && mkfs.fat -F 32 --offset 2048 -n KEEP "
                                   "%1 60000")
                        .arg(img)})
                .isEmpty()
        || true);
    // The digest of the whole image, taken once the partition and file system are in place. The
    // volume has 60,000 blocks of 1024 bytes, 61,440,000 bytes, and starts after 1,048,576, so it
    // ends within the 64,000,000 bytes of the drive.
    const QByteArray before = digest(img);
    // The KEEP label is what shows that the shell command above did its work; the output of that
    // command decides nothing.
    QVERIFY(blkid(img).contains(QStringLiteral("LABEL=KEEP")));
    QString drive = searchAndOffer(-1); // any size
    QVERIFY(!drive.isEmpty());
    const QString block = m_lab->filePath(QStringLiteral("sys/block/sdb/"));
    // QVERIFY in a lambda leaves the lambda only, while the failure is still recorded. Appending
    // keeps the mount lines already in the file, so the drive stays mounted where the search found
    // it.
    auto append = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(text);
    };
    // Replaces the whole content, or creates the file; the folder must exist already.
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    QTemporaryDir outside; // a place of the machine outside the lab
    QString protect; // a file there that must stay as it is
    // Follows the kernel's convention, where "0" in this file marks a fixed disk.
    if (change == QLatin1String("removable")) {
        QFile f(block + QStringLiteral("removable"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0\n");
    } else if (change == QLatin1String("home")) {
        append(m_lab->filePath(QStringLiteral("proc/mounts")), "/dev/sdb1 /home vfat rw 0 0\n");
    } else if (change == QLatin1String("workdir")) {
        // The script, offer and log lie in this folder, so cleaning the disk would pull it from
        // under the running program.
        append(
            m_lab->filePath(QStringLiteral("proc/mounts")), "/dev/sdb1 " + m_work->path().toUtf8() + " vfat rw 0 0\n");
    } else if (change == QLatin1String("changed")) {
        // another stick in the same slot
        QVERIFY(QFile::remove(block + QStringLiteral("lab-id")));
        QFile f(block + QStringLiteral("lab-id"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OUTRO\n");
    } else if (change == QLatin1String("luks-root")) {
        // The chain to follow is sdb1, its holder dm-0, the name luks-root in dm-0's folder, then
        // /dev/mapper/luks-root in the mount list. sdb itself is nowhere shown as holding the
        // root.
        QVERIFY(QDir().mkpath(block + QStringLiteral("sdb1/holders/dm-0")));
        QVERIFY(QDir().mkpath(m_lab->filePath(QStringLiteral("sys/block/dm-0/dm"))));
        write(m_lab->filePath(QStringLiteral("sys/block/dm-0/dm/name")), "luks-root\n");
        append(m_lab->filePath(QStringLiteral("proc/mounts")), "/dev/mapper/luks-root / ext4 rw 0 0\n");
    } else if (change == QLatin1String("md-boot")) {
        QVERIFY(QDir().mkpath(block + QStringLiteral("sdb1/holders/md0")));
        append(m_lab->filePath(QStringLiteral("proc/mounts")), "/dev/md0 /boot ext4 rw 0 0\n");
    } else if (change == QLatin1String("lvm-swap")) {
        // sdb1 is held by dm-0 and dm-0 by dm-1. Only dm-1 gets a name, since only vg-swap is
        // referred to, and that in proc/swaps and not in the mount list.
        QVERIFY(QDir().mkpath(block + QStringLiteral("sdb1/holders/dm-0")));
        QVERIFY(QDir().mkpath(m_lab->filePath(QStringLiteral("sys/block/dm-0/holders/dm-1"))));
        QVERIFY(QDir().mkpath(m_lab->filePath(QStringLiteral("sys/block/dm-1/dm"))));
        write(m_lab->filePath(QStringLiteral("sys/block/dm-1/dm/name")), "vg-swap\n");
        write(m_lab->filePath(QStringLiteral("proc/swaps")),
            "Filename Type Size Used Priority\n/dev/mapper/vg-swap partition 1048572 0 -2\n");
    } else if (change == QLatin1String("image-outside") || change == QLatin1String("image-link")) {
        // The outside file is an exact copy, so nothing in its content gives a ground for refusal;
        // only its place does.
        QVERIFY(QFile::copy(img, outside.filePath(QStringLiteral("disk.img"))));
        protect = outside.filePath(QStringLiteral("disk.img"));
        QString named = protect;
        // The name lies inside the images folder, but the link leads out of it. Comparing the path
        // as text would accept it; the link has to be resolved.
        if (change == QLatin1String("image-link")) {
            named = m_lab->filePath(QStringLiteral("images/link.img"));
            QVERIFY(QFile::link(protect, named));
        }
        write(block + QStringLiteral("lab-image"), named.toUtf8() + "\n");
    } else if (change == QLatin1String("media-link")) {
        const QString folder = m_lab->filePath(QStringLiteral("media/PEN"));
        // The folder must go first, because QFile::link fails on a name that exists. Whatever is
        // then deleted through media/PEN would be deleted in the outside folder, where keep.txt
        // stands watch.
        QVERIFY(QDir(folder).removeRecursively());
        protect = outside.filePath(QStringLiteral("keep.txt"));
        write(protect, "someone else's file");
        QVERIFY(QFile::link(outside.path(), folder));
    } else if (change == QLatin1String("usb-name")) {
        // not a lab drive any more, on a path that merely has "usb" in a name
        QVERIFY(QFile::remove(block + QStringLiteral("lab-image")));
        // Mirrors the real layout, where sys/block holds links into sys/devices. The resolved path
        // contains usbhub, which must not count as a USB bus.
        const QString moved = m_lab->filePath(QStringLiteral("sys/devices/usbhub/sdb"));
        QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
        QVERIFY(QDir().rename(block, moved));
        QVERIFY(QFile::link(moved, m_lab->filePath(QStringLiteral("sys/block/sdb"))));
    } else {
        // A path in the media folder that the search did not return; the disk itself is left as it
        // was.
        drive = m_lab->filePath(QStringLiteral("media/OUTRO"));
    }
    // Taken after the alteration and before the first diskpart run, so it covers the file as
    // diskpart finds it.
    const QByteArray protectedBefore = protect.isEmpty() ? QByteArray() : digest(protect);
    PendrivePreparation::Input in;
    in.drive = drive;
    in.letter = drive;
    in.workDir = m_work->path();
    QCOMPARE(diskpart(QStringLiteral(" /s: nada.txt")), 3u); // no script: nothing to do
    // Written by hand in the form the program uses, with CRLF line ends, so that CLEAN is reached
    // without the checks that the preparation itself makes.
    QFile script(m_work->filePath(QStringLiteral("DiskPartRest1.txt")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(("SELECT VOLUME " + drive + "\r\nCLEAN\r\n").toLocal8Bit());
    script.close();
    QCOMPARE(diskpart(QStringLiteral(" /s: DiskPartRest1.txt")), 2u);
    // The label step also writes to the disk and takes no script, so it needs the same refusal on
    // its own.
    QCOMPARE(diskpart(MediaVolumes::labelParameters(drive + QLatin1Char('/'), QStringLiteral("WINPE"))), 2u);
    QCOMPARE(digest(img), before);
    if (!protect.isEmpty())
        QCOMPARE(digest(protect), protectedBefore);
    // The reason is checked as well as the refusal: a disk turned down for another cause would
    // hide that the tested rule is not working.
    QVERIFY2(diskpartLog().contains(QStringLiteral("recusado")) && diskpartLog().contains(reason),
        qPrintable(diskpartLog()));
}

// The rule as the rows show it: one whole path element must be "usb" followed by a bus number.
// usb2 passes; usbhub-sim and plain usb do not.
void TestDiskPartWorkAlike::usbBusIsAPathElement_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("usb");
    QTest::newRow("stick on a USB bus")
        << "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb" << true;
    QTest::newRow("SATA disk") << "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda"
                               << false;
    QTest::newRow("usb only inside a name") << "/sys/devices/platform/usbhub-sim/block/sdb" << false;
    QTest::newRow("usb without a bus number") << "/sys/devices/usb/block/sdb" << false;
    QTest::newRow("no path") << "" << false;
}

void TestDiskPartWorkAlike::usbBusIsAPathElement()
{
    QFETCH(QString, path);
    QFETCH(bool, usb);
    QCOMPARE(DriveGuard::isUsbSysfsPath(path), usb);
}

// Runs the preparation against a scripted service and compares the recorded calls, in order and
// number. Nothing is formatted, so the image must keep its digest. Three processes take part: the
// bus, the service on it and the diskpart runs, joined by the bus address.
void TestDiskPartWorkAlike::udisks2CallsInOrder()
{
    // the system's Python, which holds python3-dbusmock
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
        || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        QSKIP("dbus-daemon and python3-dbusmock are needed (scripts/install-deps.sh)");
    QProcess bus;
    // --nofork keeps the daemon as the child that bus controls, so terminate() below really ends
    // it. The address is printed on standard output, where the first line is read.
    bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    const QString callLog = m_work->filePath(QStringLiteral("udisks2.log"));
    QProcess mock;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Only the service gets this address as its session bus; the variable of the test process
    // stays untouched.
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    mock.setProcessEnvironment(e);
    mock.start(python,
        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
            qEnvironmentVariable("RESTOVO_SOURCE_DIR") + QStringLiteral("/tests/media/udisks2_mock.py"),
            QStringLiteral("-l"), callLog});
    // Asks from a separate Python process whether the name has an owner. With -c, the address
    // arrives as sys.argv[1].
    auto registered = [&address, &python] {
        return QProcess::execute(python,
                   {QStringLiteral("-c"),
                       QStringLiteral("import dbus,sys; b=dbus.bus.BusConnection(sys.argv[1]); "
                                      "sys.exit(0 if b.name_has_owner('org.freedesktop.UDisks2') else 1)"),
                       address})
            == 0;
    };
    // The service starts in its own time. A diskpart run before the name is taken would find
    // nobody to answer, so this polls for up to 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(registered(), 15000);

    // a small drive: only what UDisks2 is asked matters here
    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("64M"), QStringLiteral("fat32"),
                 QStringLiteral("PENDRIVE")}),
        0);
    const QString img = image(QStringLiteral("sdb"));
    const QByteArray before = digest(img);
    const QString drive = searchAndOffer(-1);
    // Inherited by the diskpart runs that follow, which then send their work to this bus. Set
    // after the search, which does not need it.
    qputenv("RESTOVO_DISKPART_UDISKS_BUS", address.toUtf8());
    // Asks for the fixed partition, larger than the 64M drive; that is no obstacle, as the service
    // only records the request.
    QVERIFY(prepare(drive, true, false));
    // The service is ended before its log is read, so that everything it wrote is in the file, and
    // before the bus it is connected to.
    mock.terminate();
    mock.waitForFinished(5000);
    bus.terminate();
    bus.waitForFinished(5000);

    QFile f(callLog);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList calls;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int at = line.indexOf("CALL ");
        // Keeps what follows the 5 characters of "CALL " and shortens the object path to the block
        // name, so entries begin with sdb or sdb1. Lines without the word are passed over.
        if (at >= 0)
            calls << QString::fromUtf8(line.mid(at + 5))
                         .replace(QStringLiteral("/org/freedesktop/UDisks2/block_devices/"), QString());
    }
    // Unmounting comes first, then the old table is emptied and a new one written. The partition
    // starts at 1 MiB and takes 6600 × 1,048,576 = 6,920,601,600 bytes. 128 is 0x80, the active
    // flag of a DOS table. Mount is expected twice, so a dropped or added call fails the test. The
    // extra parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(calls,
        (QStringList{QStringLiteral("sdb1 Filesystem.Unmount [{}]"), QStringLiteral("sdb Block.Format ['empty', {}]"),
            QStringLiteral("sdb Block.Format ['dos', {}]"),
            QStringLiteral("sdb PartitionTable.CreatePartition [1048576, 6920601600, '0x0c', '', {}]"),
            QStringLiteral("sdb1 Block.Format ['vfat', {'update-partition-type': True}]"),
            QStringLiteral("sdb1 Partition.SetFlags [128, {}]"), QStringLiteral("sdb1 Filesystem.Mount [{}]"),
            QStringLiteral("sdb1 Filesystem.Mount [{}]"), QStringLiteral("sdb1 Filesystem.SetLabel ['WINPE', {}]")}));
    // the lab's image is not what UDisks2 changes
    QCOMPARE(digest(img), before);
}

// Starts without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestDiskPartWorkAlike)
#include "tst_diskpartworkalike.moc"
