/*
 * Each row takes a generated package through drive detection, preparation, copy and labelling,
 * then inspects the resulting disk image and boots it. The packages are generated once in
 * initTestCase() and shared by the rows, while init() gives each row a new lab and work folder.
 * preparedMediaBoot() depends on its order: the lab drive must exist before the search, the copy
 * needs the prepared volume, and the image is probed and booted last. The lab tool, run as a
 * separate process, and this process are tied together by the lab root in the environment.
 */
#include "media/DiskPartScripts.h"
#include "media/DriveSearch.h"
#include "media/MediaFileSystem.h"
#include "media/MediaPackage.h"
#include "media/MediaVolumes.h"
#include "media/PendriveDetection.h"
#include "media/PendrivePreparation.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include "state/ProgramRunner.h"
#include "transfers/BackgroundArchive.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The Windows 10 and TV-box media made here boot for real: a lab pendrive
// is prepared by the media flow's own preparation (diskpart work-alike) and
// copy, then a virtual UEFI machine boots the pendrive's image and the demo
// package's EFI program must announce itself on the serial console.
class TestMediaBoot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void preparedMediaBoot_data();
    void preparedMediaBoot();

private:
    int lab(const QStringList &args);
    quint32 execute(const QString &file, const QString &parameters);
    QString bootLog(const QString &image);

    QString m_bin;
    QString m_qemu;
    QString m_firmware;
    QTemporaryDir m_served; // what the demo servers serve
    // Replaced by init() for each row, which also deletes the previous row's folders. Held by
    // pointer because a QTemporaryDir picks its folder when constructed.
    std::unique_ptr<QTemporaryDir> m_lab;
    std::unique_ptr<QTemporaryDir> m_work;
};

namespace {
const QByteArray kMarker = "RESTOVO-BOOT-OK";

// Standard error is appended so that a failed check can print the reason. A program that does not
// start gives an empty string, which the caller notices by the text it fails to find.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}
} // namespace

// A skip here skips every row, whereas an unset binary folder is a failure. The demo packages stay
// in m_served after the generator's own working folder is deleted on return.
void TestMediaBoot::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    QVERIFY2(!m_bin.isEmpty(), "RESTOVO_BINARY_DIR");
    m_qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-x86_64"));
    m_firmware = qEnvironmentVariable("RESTOVO_OVMF", QStringLiteral("/usr/share/ovmf/OVMF.fd"));
    if (m_qemu.isEmpty() || !QFile::exists(m_firmware))
        QSKIP("qemu-system-x86 and ovmf are needed to boot the media (scripts/install-deps.sh)");
    for (const char *tool : {"sfdisk", "mkfs.fat", "mcopy", "blkid"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/sbin", "/usr/bin"}).isEmpty())
            QSKIP("fdisk, dosfstools and mtools are needed (scripts/install-deps.sh)");
    // "diskpart.exe" is found along PATH, as the program finds it
    qputenv("PATH", (m_bin + QStringLiteral("/tools/diskpart:")).toUtf8() + qgetenv("PATH") + ":/usr/sbin:/sbin");

    QTemporaryDir working;
    QProcess demo;
    demo.start(m_bin + QStringLiteral("/tools/restovo-demo-catalogue/restovo-demo-catalogue"),
        {working.path(), QStringLiteral("--base"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("--conteudo"),
            m_served.path()});
    QVERIFY(demo.waitForFinished(120000));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
}

void TestMediaBoot::init()
{
    m_lab = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    qputenv("RESTOVO_LAB_ROOT", m_lab->path().toUtf8());
    Platform::reset();
    Platform::setClock(std::make_unique<ScaledClock>(200.0));
}

void TestMediaBoot::cleanup()
{
    qunsetenv("RESTOVO_LAB_ROOT");
    Platform::reset();
}

// The root is set explicitly to the folder init() exported, so the tool changes the same lab this
// process is pointed at. Callers expect 0.
int TestMediaBoot::lab(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("RESTOVO_LAB_ROOT"), m_lab->path());
    p.setProcessEnvironment(e);
    p.start(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args);
    p.waitForFinished(60000);
    return p.exitCode();
}

// Both the preparation's commands and the label step end up here, and setLabel takes a result of 0
// as success.
quint32 TestMediaBoot::execute(const QString &file, const QString &parameters)
{
    return ProgramRunner::executeAndWait(
        Platform::shell(), Platform::clock(), {[] { return false; }}, file, parameters, m_work->path(), true);
}

// The serial console of a UEFI machine booting this disk image, until the
// marker shows or the machine powers off (bounded, in case it hangs).
QString TestMediaBoot::bootLog(const QString &image)
{
    QProcess vm;
    // Keeps qemu's own error messages in the text that a failed row prints.
    vm.setProcessChannelMode(QProcess::MergedChannels);
    // With snapshot=on the guest's writes never reach the image file. The machine has no network
    // card to boot from, and -no-reboot turns a guest reset into an exit instead of an endless
    // boot loop.
    vm.start(m_qemu,
        {QStringLiteral("-bios"), m_firmware, QStringLiteral("-drive"),
            QStringLiteral("file=%1,format=raw,snapshot=on").arg(image), QStringLiteral("-nographic"),
            QStringLiteral("-serial"), QStringLiteral("stdio"), QStringLiteral("-monitor"), QStringLiteral("none"),
            QStringLiteral("-nic"), QStringLiteral("none"), QStringLiteral("-m"), QStringLiteral("256"),
            QStringLiteral("-no-reboot")});
    if (!vm.waitForStarted())
        return QStringLiteral("qemu não iniciou");
    QByteArray out;
    const QDeadlineTimer deadline(60000);
    // The search covers all output so far, so a marker split between two reads is still found.
    // Each wait is at most 500 ms, which keeps the deadline and the machine's state checked.
    while (!out.contains(kMarker) && vm.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        vm.waitForReadyRead(500);
        out += vm.readAll();
    }
    // Still running here means that the marker was seen or the time ran out; neither needs the
    // machine any more.
    if (vm.state() != QProcess::NotRunning) {
        vm.kill();
        vm.waitForFinished();
    }
    // Picks up what arrived between the loop's last read and the exit.
    out += vm.readAll();
    return QString::fromLatin1(out);
}

void TestMediaBoot::preparedMediaBoot_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<bool>("ntfsModel");
    QTest::newRow("Windows 10 media, FAT32 model") << "NB1501" << 5 << false;
    // every file fits FAT32, so the NTFS model gets a FAT32 volume UEFI reads
    QTest::newRow("Windows 10 media, NTFS model") << "NB1503" << 5 << true;
    QTest::newRow("TV-box media") << "TVB4K" << 10 << false;
}

// The code names the package: NB1501 becomes NB1501.zip in the served folder, since only the end
// of the link is used.
void TestMediaBoot::preparedMediaBoot()
{
    QFETCH(QString, code);
    QFETCH(int, burnMode);
    QFETCH(bool, ntfsModel);
    const QString package = MediaPackage::path(m_served.filePath(QStringLiteral("restovo/firmware/")),
        QStringLiteral("http://servidor/restovo/firmware/") + code + QStringLiteral(".zip"));
    QString listError;
    const QList<Archive::Entry> entries = BackgroundArchive::entries(package, &listError);
    QVERIFY2(listError.isEmpty(), qPrintable(listError));
    {
        QTemporaryDir peek;
        QVERIFY(BackgroundArchive::extract(this, package, peek.path(), [](const Archive::Progress &) {}).ok);
        QFile efi(peek.filePath(QStringLiteral("EFI/BOOT/BOOTX64.EFI")));
        QVERIFY(efi.open(QIODevice::ReadOnly));
        // An EFI program is a PE file and starts with MZ. Testing this first skips the row before
        // a drive is made and a boot is waited for.
        if (!efi.read(2).startsWith("MZ"))
            QSKIP("the demo content was built without grub-efi-amd64-bin: its EFI program is a stand-in");
    }

    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("8G"), QStringLiteral("fat32"),
                 QStringLiteral("PENDRIVE")}),
        0);
    const DriveSearch::Found found = DriveSearch::run(Platform::wmi(), DriveSearch::kWin10MinimumGiB);
    QVERIFY(PendriveDetection::writeOffer(m_work->path(), found.mediaRows));
    // value(0) gives an empty string when no drive was found, so the next check fails instead of
    // an index going out of range.
    const QString drive = found.media.value(0);
    QVERIFY(!drive.isEmpty());

    // the preparation and the copy as the progress screen runs them
    PendrivePreparation::Input in;
    in.drive = drive;
    // Works on a copy because remove() edits in place: "E:" gives "E".
    in.letter = QString(drive).remove(QLatin1Char(':'));
    in.burnMode = burnMode;
    in.ntfs = MediaFileSystem::useNtfs(ntfsModel, entries, true);
    // Holds for the NTFS model row too, and the vfat check on the image relies on it.
    QVERIFY(!in.ntfs);
    in.workDir = m_work->path();
    in.execPath = m_work->path() + QLatin1Char('/');
    PendrivePreparation::Deps deps;
    deps.executeAndWait = [this](const QString &file, const QString &params, const QString &) {
        return execute(file, params);
    };
    // The preparation's pauses are skipped, so they add no time to the row.
    deps.pause = [](int) {};
    deps.setLabel = [this](const QString &root, const QString &label) {
        return execute(DiskPartScripts::kProgram, MediaVolumes::labelParameters(root, label)) == 0;
    };
    const PendrivePreparation::Result prepared = PendrivePreparation::run(in, deps);
    QVERIFY2(prepared.ok, qPrintable(prepared.log.join(QLatin1Char('\n'))));
    // Asked again after the preparation; an empty answer stops the row before anything is copied.
    const QString mounted = MediaVolumes::CurrentRoot(Platform::wmi(), m_work->path(), drive);
    QVERIFY(!mounted.isEmpty());
    const QString root = PendrivePreparation::rootOf(mounted);
    const Archive::Result copied = BackgroundArchive::extract(this, package, root, [](const Archive::Progress &) {});
    QVERIFY(copied.ok && copied.refused.isEmpty());
    QVERIFY(deps.setLabel(root, PendrivePreparation::kLabel)); // the progress screen's last step

    const QString image = m_lab->filePath(QStringLiteral("images/sdb.img"));
    // Reads the image directly at byte 1048576, which is 2048 sectors of 512 bytes, where the
    // first partition is expected.
    const QString probe = run(QStringLiteral("blkid"),
        {QStringLiteral("-p"), QStringLiteral("-O"), QStringLiteral("1048576"), QStringLiteral("-o"),
            QStringLiteral("export"), image});
    // The drive was added as PENDRIVE, so finding WINPE shows that the new label reached the
    // image.
    QVERIFY2(probe.contains(QStringLiteral("TYPE=vfat")) && probe.contains(QStringLiteral("LABEL=WINPE")),
        qPrintable(probe));
    const QString console = bootLog(image);
    QVERIFY2(console.contains(QString::fromLatin1(kMarker)), qPrintable(console.right(2000)));
}

QTEST_MAIN(TestMediaBoot)
#include "tst_mediaboot.moc"
