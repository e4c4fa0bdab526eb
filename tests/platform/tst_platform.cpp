#include "support/RarWriter.h"
#include "support/ZipWriter.h"
#include "platform/Archive.h"
#include "platform/CaseBlindPath.h"
#include "platform/Clock.h"
#include "platform/FileVersionMarker.h"
#include "platform/MemoryRegistry.h"
#include "platform/SerialPortName.h"
#include "platform/UrlFileName.h"
#include "platform/Wmi.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Qt Test finds the tests through the meta-object, which is why they are private slots. A data
// slot is paired with its test by name alone, so rename both together: registryFlags without
// registryFlags_data would fetch columns that do not exist.
class TestPlatformLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registryFlags_data();
    void registryFlags();
    void registryMissingKeyReadsEmptyAndWritesWithoutKeyAreLost();
    void registryNamesAreCaseInsensitive();
    void scaledClockShrinksIntervals();
    void scaledClockKeepsTheTimeOfDay();
    void manualClockMovesOnlyWhenTold();
    void versionMarker_data();
    void versionMarker();
    void wqlParses_data();
    void wqlParses();
    void wmiRowIsCaseInsensitive();
    void rarArchiveExtractsWithStoredFolders();
    void extractionRefusesEscapes();
    void zipKeepsWhatOnlyItsDirectoryTells_data();
    void zipKeepsWhatOnlyItsDirectoryTells();
    void safeRelativePath_data();
    void safeRelativePath();
    void unreadableArchiveIsAnError();
    void packageThatWouldFillTheDiskIsStopped_data();
    void packageThatWouldFillTheDiskIsStopped();
    void failedExtractionRemovesOnlyItsOwnFiles();
    void largeEntryReportsEveryFewMiB();
    void caseBlindLookups_data();
    void caseBlindLookups();
    void caseBlindJoins_data();
    void caseBlindJoins();
    void urlDerivedNames_data();
    void urlDerivedNames();
    void toolPorts_data();
    void toolPorts();
};

// A flag is true for a non-zero integer, negative ones included. A text value reads false even
// when it spells 1, so the stored type matters as well as the content.
void TestPlatformLayer::registryFlags_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("7") << QVariant(7) << true;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("text is not a flag") << QVariant(QStringLiteral("1")) << false;
}

// The key is created for every row, so the row "missing" covers an absent value inside an existing
// key: its invalid QVariant takes neither branch and nothing is written.
void TestPlatformLayer::registryFlags()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    MemoryRegistry reg;
    const QString key = RegistryKeys::restovo;
    reg.createKey(key);
    // The variant's type picks the writer. Converting everything to one type here would make the
    // rows "1" and "text is not a flag" the same case.
    if (stored.typeId() == QMetaType::Int)
        reg.writeInt(key, QStringLiteral("Driver-Instalado"), stored.toInt());
    else if (stored.isValid())
        reg.writeText(key, QStringLiteral("Driver-Instalado"), stored.toString());
    QCOMPARE(reg.readFlag(key, QStringLiteral("Driver-Instalado")), expected);
}

// Reading below an absent key gives false, an empty text or no value, without creating the key.
// writeText drops its value when the key is absent, while writeFlag makes the value readable
// afterwards, so the two writers are not interchangeable on a fresh registry.
void TestPlatformLayer::registryMissingKeyReadsEmptyAndWritesWithoutKeyAreLost()
{
    MemoryRegistry reg;
    QVERIFY(!reg.keyExists(RegistryKeys::restovo));
    QVERIFY(!reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
    QCOMPARE(reg.readTextOrEmpty(RegistryKeys::restovo, QStringLiteral("Cnpj")), QString());
    // The write reports nothing to the caller; the loss shows only in the read that follows, which
    // has to give no value at all instead of an empty text.
    reg.writeText(RegistryKeys::restovo, QStringLiteral("Cnpj"), QStringLiteral("x"));
    QVERIFY(!reg.readText(RegistryKeys::restovo, QStringLiteral("Cnpj")).has_value());
    // writeFlag opens the key for writing, as the program's writers do
    reg.writeFlag(RegistryKeys::restovo, QStringLiteral("IsAt"), true);
    QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
    // From here on both changes must be ignored. If the write of false or the deletion went
    // through, the last read would give false instead of the true stored before.
    reg.failWrites = true;
    reg.writeFlag(RegistryKeys::restovo, QStringLiteral("IsAt"), false);
    reg.deleteKey(RegistryKeys::restovo);
    QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
}

// Key and value names are each created in one case and read in another, so both lookups must fold
// case.
void TestPlatformLayer::registryNamesAreCaseInsensitive()
{
    MemoryRegistry reg;
    reg.createKey(QStringLiteral("SOFTWARE\\Bel-Restovo"));
    reg.writeText(QStringLiteral("software\\bel-restovo"), QStringLiteral("DadosClienteNome"), QStringLiteral("Ana"));
    QCOMPARE(reg.readTextOrEmpty(QStringLiteral("SOFTWARE\\BEL-RESTOVO"), QStringLiteral("dadosclientenome")),
        QStringLiteral("Ana"));
}

// The factor divides the intervals: 720000 / 1000 = 720. A short but non-zero interval is held at
// 1, since 200 / 1000 would truncate to 0, and a zero-interval Qt timer fires on every pass of the
// event loop. An interval that is 0 to begin with stays 0.
void TestPlatformLayer::scaledClockShrinksIntervals()
{
    ScaledClock clock(1000.0);
    QCOMPARE(clock.timerInterval(720000), 720);
    QCOMPARE(clock.timerInterval(200), 1);
    QCOMPARE(clock.timerInterval(0), 0);
    // tickCount runs in program milliseconds, so 5 real ms count as 5000. The check is a lower
    // bound because a sleep may last longer than asked.
    const qint64 before = clock.tickCount();
    clock.sleep(5000); // 5 real ms
    QVERIFY(clock.tickCount() - before >= 5000);
}

void TestPlatformLayer::scaledClockKeepsTheTimeOfDay()
{
    // A minute of program time passes in 60 real ms: durations shrink, but
    // what is shown, logged or sent as a time stays the real one.
    ScaledClock clock(1000.0);
    // programTime is the scaled time and now the real one. If now ran scaled too, it would be
    // about 60 s ahead after this sleep and break the 5 s tolerance below.
    const QDateTime zero = clock.programTime();
    clock.sleep(60000);
    QVERIFY(zero.msecsTo(clock.programTime()) >= 60000);
    QVERIFY(qAbs(clock.now().msecsTo(QDateTime::currentDateTime())) < 5000);
}

// Ticks start at 0, and both sleep and advance move them: 1500 + 500 = 2000. The date moves by the
// same amount, so tickCount and now cannot drift apart.
void TestPlatformLayer::manualClockMovesOnlyWhenTold()
{
    ManualClock clock;
    const QDateTime start = clock.now();
    QCOMPARE(clock.tickCount(), 0);
    clock.sleep(1500);
    clock.advance(500);
    QCOMPARE(clock.tickCount(), 2000);
    QCOMPARE(clock.now(), start.addMSecs(2000));
}

void TestPlatformLayer::versionMarker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<quint32>("ms");
    QTest::addColumn<quint32>("ls");
    // The length is passed because the bytes contain zeros; without it QByteArray would stop at
    // the first one and keep only "xx". It must match the literal: 3 + 14 + 9 + 3 = 29.
    QTest::newRow("plain") << QByteArray("xx\0RVFILEVERSION:2.10.3.45\0yy", 29) << true << quint32((2u << 16) | 10)
                           << quint32((3u << 16) | 45);
    // The first prefix has no number after it, so the search must go on past a failed match.
    // Length: 14 + 1 + 14 + 7 = 36.
    QTest::newRow("prefix only, then a real one")
        << QByteArray("RVFILEVERSION:\0RVFILEVERSION:1.0.0.7", 36) << true << quint32(1u << 16) << quint32(7);
    QTest::newRow("three numbers") << QByteArray("RVFILEVERSION:1.2.3") << false << 0u << 0u;
    // 70000 exceeds 65535, the most that 16 bits hold, so the whole marker is rejected instead of
    // being cut down to a wrong version.
    QTest::newRow("over 16 bits") << QByteArray("RVFILEVERSION:70000.0.0.0") << false << 0u << 0u;
    QTest::newRow("none") << QByteArray("nothing here") << false << 0u << 0u;
}

void TestPlatformLayer::versionMarker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    const auto v = parseFileVersionMarker(bytes);
    QCOMPARE(v.has_value(), found);
    // The numbers are compared only when a marker is expected; dereferencing the empty optional of
    // the other rows would be undefined.
    if (found) {
        QFETCH(quint32, ms);
        QFETCH(quint32, ls);
        QCOMPARE(v->first, ms);
        QCOMPARE(v->second, ls);
    }
}

// The WHERE part is kept word for word after the keyword, with its spacing and quotes, and is
// empty when there is none. The keyword may be in lower case, and the doubled blank before FROM in
// the row "disk" must not upset the parse.
void TestPlatformLayer::wqlParses_data()
{
    QTest::addColumn<QString>("wql");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("where");
    QTest::newRow("os") << "SELECT Caption,Ostype,Version FROM CIM_OperatingSystem"
                        << "CIM_OperatingSystem"
                        << "";
    QTest::newRow("disk") << "SELECT Size,FreeSpace  FROM Win32_LogicalDisk where Caption =\"C:\""
                          << "Win32_LogicalDisk"
                          << "Caption =\"C:\"";
    QTest::newRow("star") << "SELECT * FROM Win32_COMPUTERSYSTEMPRODUCT"
                          << "Win32_COMPUTERSYSTEMPRODUCT"
                          << "";
    QTest::newRow("quoted") << "SELECT * FROM Win32_PnPEntity where caption='Rockusb Device'"
                            << "Win32_PnPEntity"
                            << "caption='Rockusb Device'";
}

void TestPlatformLayer::wqlParses()
{
    QFETCH(QString, wql);
    QFETCH(QString, className);
    QFETCH(QString, where);
    const auto q = WqlQuery::parse(wql);
    QVERIFY(q.has_value());
    QCOMPARE(q->className, className);
    QCOMPARE(q->where, where);
    // Anything that does not start as a SELECT gives no query. This does not depend on the row and
    // is simply repeated with each.
    QVERIFY(!WqlQuery::parse(QStringLiteral("DELETE FROM x")).has_value());
}

// A property is found whatever the case of its name, and one the row lacks reads as a null
// QVariant instead of failing.
void TestPlatformLayer::wmiRowIsCaseInsensitive()
{
    WmiRow row{{QStringLiteral("AddressWidth"), 64}};
    QCOMPARE(row.value(QStringLiteral("addresswidth")).toInt(), 64);
    QVERIFY(row.value(QStringLiteral("Caption")).isNull());
}

void TestPlatformLayer::rarArchiveExtractsWithStoredFolders()
{
    QTemporaryDir dir;
    RarWriter rar;
    // Only the top folder gets an entry of its own here; drivers/adb appears just as part of a
    // file's path, so extraction has to create it.
    rar.addDirectory(QStringLiteral("drivers"));
    rar.addFile(QStringLiteral("drivers/adb/android_winusb.inf"), QByteArray("[Version]\r\n"));
    rar.addFile(QStringLiteral("no-image.png"), QByteArray(5000, 'p'));
    const QString archive = dir.filePath(QStringLiteral("suportfiles.bak"));
    QVERIFY(rar.save(archive));

    QList<Archive::Progress> seen;
    const auto r = Archive::extract(
        archive, dir.filePath(QStringLiteral("out")),
        [&](const Archive::Progress &p) {
            seen << p;
            return true;
        },
        {}, Archive::Names::Listed);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(
        r.written, (QStringList{QStringLiteral("drivers/adb/android_winusb.inf"), QStringLiteral("no-image.png")}));
    QCOMPARE(r.filesWritten, 2);
    // Unasked, the names are counted, not kept.
    const auto counted = Archive::extract(archive, dir.filePath(QStringLiteral("again")));
    QVERIFY2(counted.ok, qPrintable(counted.error));
    QCOMPARE(counted.filesWritten, 2);
    QVERIFY(counted.written.isEmpty());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("again/drivers/adb/android_winusb.inf"))));
    QFile f(dir.filePath(QStringLiteral("out/drivers/adb/android_winusb.inf")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Version]\r\n"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("out/no-image.png"))).size(), 5000);
    // Totals are unpacked bytes: 11 for the .inf text with its CR LF plus 5000 for the image make
    // 5011. The last report must have reached the full size.
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().totalDone, 5011);
    QCOMPARE(seen.last().totalSize, 5011);
}

// An entry whose path leads out of the target is refused and named in the result, but it does not
// fail the extraction: the good entry between the two bad ones is still written and ok stays true.
void TestPlatformLayer::extractionRefusesEscapes()
{
    QTemporaryDir dir;
    RarWriter rar;
    rar.addFile(QStringLiteral("../escaped.txt"), QByteArray("bad"));
    rar.addFile(QStringLiteral("ok/inside.txt"), QByteArray("good"));
    rar.addFile(QStringLiteral("a/../../escaped2.txt"), QByteArray("bad"));
    const QString archive = dir.filePath(QStringLiteral("evil.rar"));
    QVERIFY(rar.save(archive));
    // The target lies two levels down, so an entry that climbed one level would still land inside
    // the temporary folder, where the check can find it and the cleanup removes it.
    const QString target = dir.filePath(QStringLiteral("deep/target"));
    const auto r = Archive::extract(archive, target, {}, {}, Archive::Names::Listed);
    QVERIFY(r.ok);
    QCOMPARE(r.written, QStringList{QStringLiteral("ok/inside.txt")});
    QCOMPARE(r.refused.size(), 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("deep/escaped.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escaped2.txt"))));
}

// Both rows expect the same outcome; only the record that closes the archive and leads to the
// central directory differs.
void TestPlatformLayer::zipKeepsWhatOnlyItsDirectoryTells_data()
{
    QTest::addColumn<bool>("zip64");
    QTest::newRow("plain end record") << false;
    QTest::newRow("ZIP64 end record") << true;
}

void TestPlatformLayer::zipKeepsWhatOnlyItsDirectoryTells()
{
    // A ZIP is read entry by entry; the execute bit and the link type are
    // only in its central directory, at the end.
    QFETCH(bool, zip64);
    QTemporaryDir dir;
    ZipWriter zip;
    zip.addExecutable(QStringLiteral("tool/flash_tool"), "#!/bin/sh\nexit 0\n");
    zip.addFile(QStringLiteral("tool/readme.txt"), "leia");
    zip.addSymlink(QStringLiteral("tool/lib"), QStringLiteral("/usr/lib"));
    zip.setZip64End(zip64);
    const QString archive = dir.filePath(QStringLiteral("tool.zip"));
    QVERIFY(zip.save(archive));
    const auto r = Archive::extract(archive, dir.filePath(QStringLiteral("out")), {}, {}, Archive::Names::Listed);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.written, QStringList({QStringLiteral("tool/flash_tool"), QStringLiteral("tool/readme.txt")}));
    // The link is refused like an escaping path: it is reported by name, nothing is created for
    // it, and the other entries still come out.
    QCOMPARE(r.refused, QStringList{QStringLiteral("tool/lib")});
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/tool/lib"))));
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so the checks above still run on Windows and only the two on
    // permissions are passed over.
    QSKIP("Windows keeps no execute bit");
#endif
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("out/tool/flash_tool"))).isExecutable());
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("out/tool/readme.txt"))).isExecutable());
}

// A stored path is turned into a relative one with forward slashes and without "." parts. An
// absolute path, a drive letter or a climb above the start gives an empty text, the same answer as
// for an empty name, so callers must treat empty as "do not write".
void TestPlatformLayer::safeRelativePath_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "a/b.txt"
                           << "a/b.txt";
    QTest::newRow("backslashes") << "Iso\\fw\\x.img"
                                 << "Iso/fw/x.img";
    QTest::newRow("dot") << "./a/./b"
                         << "a/b";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("drive") << "C:\\Windows\\x"
                           << "";
    // One "a" cannot pay for two "..": the path ends above its start and is refused as a whole,
    // not trimmed to "b".
    QTest::newRow("dotdot") << "a/../../b"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatformLayer::safeRelativePath()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(Archive::safeRelativePath(stored), expected);
}

// Failure is reported through ok and a non-empty error text, so a caller has something to show for
// it.
void TestPlatformLayer::unreadableArchiveIsAnError()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("broken.bak")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not an archive at all");
    f.close();
    const auto r = Archive::extract(f.fileName(), dir.filePath(QStringLiteral("out")));
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
}

void TestPlatformLayer::packageThatWouldFillTheDiskIsStopped_data()
{
    QTest::addColumn<qint64>("declared"); // what the bomb's headers say it holds
    QTest::addColumn<bool>("onlyInDirectory"); // its own header leaves the size to after the data
    QTest::addColumn<int>("failure");
    // 48 MiB of zeros deflate to some 50 KB.
    QTest::newRow("holds more than it declares") << (qint64(1) << 20) << false << int(Archive::Failure::Oversized);
    // The shift is done in qint64 because 3 GiB, 3221225472 bytes, does not fit in a 32-bit int.
    QTest::newRow("declares more than the disk has") << (qint64(3) << 30) << false << int(Archive::Failure::NoSpace);
    // The last two rows repeat the first two with no size in the entry's own header, so the
    // declared size has to be taken from the directory.
    QTest::newRow("holds more than its directory declares")
        << (qint64(1) << 20) << true << int(Archive::Failure::Oversized);
    QTest::newRow("its directory declares more than the disk has")
        << (qint64(3) << 30) << true << int(Archive::Failure::NoSpace);
}

// Two separate guards are exercised. A declared 3 GiB is more than the 1 GiB available, giving
// NoSpace. A declared 1 MiB passes that check, so only watching how much really comes out can stop
// the 48 MiB, giving Oversized.
void TestPlatformLayer::packageThatWouldFillTheDiskIsStopped()
{
    QFETCH(qint64, declared);
    QFETCH(bool, onlyInDirectory);
    QFETCH(int, failure);
    QTemporaryDir dir;
    ZipWriter zip;
    zip.setSizesAfterData(onlyInDirectory);
    // A harmless file goes in ahead of the image, so there is something already extracted to be
    // undone when the image fails.
    zip.addFile(QStringLiteral("leia-me.txt"), "firmware de teste");
    zip.addDeflated(QStringLiteral("imagens/system.img"), QByteArray(48 << 20, '\0'), declared);
    const QString package = dir.filePath(QStringLiteral("bomba.zip"));
    QVERIFY(zip.save(package));
    // Proves that the zeros really were deflated: judged by its own size of under 1 MiB, the
    // package would look as if it fitted easily.
    QVERIFY(QFileInfo(package).size() < (1 << 20));
    const QString target = dir.filePath(QStringLiteral("bomba/"));
    // The free space is given instead of measured, which makes the outcome independent of the disk
    // the test runs on.
    Archive::Limits limits;
    limits.availableBytes = qint64(1) << 30; // 1 GiB free
    limits.marginBytes = qint64(64) << 20;
    const Archive::Result r = Archive::extract(package, target, {}, limits);
    QVERIFY(!r.ok);
    QCOMPARE(int(r.failure), failure);
    // The error must name the offending entry and carry the Portuguese wording for its kind of
    // failure, so a change to those texts has to be made here too.
    QVERIFY2(r.error.contains(QStringLiteral("imagens/system.img")), qPrintable(r.error));
    QVERIFY(r.error.contains(failure == int(Archive::Failure::NoSpace) ? QStringLiteral("Espaço em disco insuficiente")
                                                                       : QStringLiteral("pacote está danificado")));
    // nothing of it stays: not the partial image, not the file before it, not the folder it made
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(r.filesWritten, 0);

    // the same entry, honest about its size, fits and is written
    ZipWriter honest;
    honest.addDeflated(QStringLiteral("imagens/system.img"), QByteArray(48 << 20, '\0'));
    QVERIFY(honest.save(package));
    const Archive::Result ok = Archive::extract(package, target, {}, limits);
    QVERIFY2(ok.ok, qPrintable(ok.error));
    QCOMPARE(QFileInfo(target + QStringLiteral("imagens/system.img")).size(), qint64(48) << 20);
}

// The clean-up must tell its own files from those found there. firmware existed before and stays
// with its one file, while novo, made by this extraction, goes together with its content.
void TestPlatformLayer::failedExtractionRemovesOnlyItsOwnFiles()
{
    // Into a folder that already holds files (the names of what was written
    // are not kept in memory, yet all of it goes).
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Iso/"));
    QDir().mkpath(target + QStringLiteral("firmware"));
    QFile keep(target + QStringLiteral("firmware/leia-me.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("já estava aqui");
    keep.close();
    // Forty small files and one in a new folder come before the entry that fails, so a clean-up
    // that forgot some of them would leave a visible rest.
    ZipWriter zip;
    for (int i = 0; i < 40; ++i)
        zip.addFile(QStringLiteral("firmware/parte_%1.bin").arg(i), QByteArray(100 + i, 'p'));
    zip.addFile(QStringLiteral("novo/dados.bin"), "dados");
    // 8 MiB of zeros declared as 1 MiB. It is added last so that the failure comes after the other
    // entries.
    zip.addDeflated(QStringLiteral("firmware/system.img"), QByteArray(8 << 20, '\0'), 1 << 20);
    const QString package = dir.filePath(QStringLiteral("pacote.zip"));
    QVERIFY(zip.save(package));
    Archive::Limits limits;
    limits.availableBytes = qint64(1) << 30;
    limits.marginBytes = qint64(64) << 20;
    const Archive::Result r = Archive::extract(package, target, {}, limits);
    QCOMPARE(int(r.failure), int(Archive::Failure::Oversized));
    QCOMPARE(r.filesWritten, 0);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("firmware")});
    QCOMPARE(
        QDir(target + QStringLiteral("firmware")).entryList(QDir::Files), QStringList{QStringLiteral("leia-me.txt")});
}

// Progress must be frequent enough to show movement in a large entry, yet not come with every
// block. The bounds leave some slack: reports at 0, 4, 8, 12, 16 and 20 MiB would be six, and
// three to seven are accepted.
void TestPlatformLayer::largeEntryReportsEveryFewMiB()
{
    QTemporaryDir dir;
    ZipWriter zip;
    // One byte in every 4096 gets a changing value, so the image is not a single run of zeros.
    QByteArray image(20 << 20, '\0');
    for (qsizetype i = 0; i < image.size(); i += 4096)
        image[i] = char(i / 4096);
    zip.addDeflated(QStringLiteral("system.img"), image);
    for (int i = 0; i < 3; ++i)
        zip.addFile(QStringLiteral("scatter_%1.txt").arg(i), "partition");
    const QString package = dir.filePath(QStringLiteral("fw.zip"));
    QVERIFY(zip.save(package));
    QList<Archive::Progress> seen;
    const Archive::Result r =
        Archive::extract(package, dir.filePath(QStringLiteral("out")), [&](const Archive::Progress &p) {
            seen << p;
            return true;
        });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.filesWritten, 4);
    // Picks the running reports of the image out of the whole stream; those marked finished are
    // left out, because entryDone must rise strictly from one kept report to the next.
    QList<Archive::Progress> image20;
    for (const auto &p : seen)
        if (p.entry == QLatin1String("system.img") && !p.finished)
            image20 << p;
    // its start, one report per 4 MiB or more, and its end; not one per block
    QVERIFY2(image20.size() >= 3 && image20.size() <= 7, qPrintable(QString::number(image20.size())));
    QCOMPARE(image20.first().entryDone, 0);
    QCOMPARE(image20.last().entryDone, qint64(20) << 20);
    for (qsizetype i = 1; i < image20.size(); ++i) {
        QVERIFY(image20[i].entryDone > image20[i - 1].entryDone);
        // The position in the archive may stand still between two reports, but it must not go
        // back.
        QVERIFY(image20[i].archiveDone >= image20[i - 1].archiveDone);
    }
    // every small file is announced as it begins, and the last report has every total
    QCOMPARE(seen.last().filesStarted, 4);
    QVERIFY(seen.last().finished);
    // The three small files hold 9 bytes each, "partition", so the total is 20971520 + 27 =
    // 20971547.
    QCOMPARE(seen.last().totalSize, qint64(20 << 20) + 3 * 9);
}

// The unpacked firmware as the demo content leaves it: "TB1004G.zip"
// unpacked into "tb1004g/", entries keeping the package's own case.
void TestPlatformLayer::caseBlindLookups_data()
{
    QTest::addColumn<QString>("asked"); // below the temporary root ("~")
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "~/Iso/tb1004g/TB1004G/MT8321_Android_scatter.txt"
                           << "~/Iso/tb1004g/TB1004G/MT8321_Android_scatter.txt";
    QTest::newRow("folder in the link's case") << "~/Iso/TB1004G/"
                                               << "~/Iso/tb1004g/";
    QTest::newRow("every level") << "~/iso/TB1004G/tb1004g/mt8321_android_SCATTER.TXT"
                                 << "~/Iso/tb1004g/TB1004G/MT8321_Android_scatter.txt";
    QTest::newRow("exact name wins over another case") << "~/Iso/P5001/P5001_V1.0.pac"
                                                       << "~/Iso/P5001/P5001_V1.0.pac";
    QTest::newRow("missing tail kept as given") << "~/Iso/TB1004G/Nada/x.img"
                                                << "~/Iso/tb1004g/Nada/x.img";
    QTest::newRow("doubled separators collapse") << "~/Iso//TB1004G//TB1004G/"
                                                 << "~/Iso/tb1004g/TB1004G/";
    QTest::newRow("nothing there") << "~/Rewriters/_rvrgmtkold.zip/"
                                   << "~/Rewriters/_rvrgmtkold.zip/";
}

// The rows are written with "~" because the temporary folder's name is known only once the test
// runs. Both the question and the expected answer get the same root put in.
void TestPlatformLayer::caseBlindLookups()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows file system ignores case itself");
#endif
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString root = dir.path();
    // Opening for writing is enough to create the empty files. P5001 and p5001 can stand side by
    // side only on a file system that distinguishes case.
    for (const char *f : {"Iso/tb1004g/TB1004G/MT8321_Android_scatter.txt", "Iso/tb1004g/LEIA-ME.txt",
             "Iso/P5001/P5001_V1.0.pac", "Iso/p5001/P5001_V1.0.PAC"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(f);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(CaseBlindPath::resolveIgnoringCase(asked.replace(QLatin1Char('~'), root)),
        found.replace(QLatin1Char('~'), root));
    // findIgnoringCase looks in one folder and returns the name as stored there, not a path. It
    // gives an empty text when no name matches.
    QCOMPARE(CaseBlindPath::findIgnoringCase(root + QStringLiteral("/Iso"), QStringLiteral("TB1004G")),
        QStringLiteral("tb1004g"));
    QCOMPARE(CaseBlindPath::findIgnoringCase(root + QStringLiteral("/Iso"), QStringLiteral("P5001")),
        QStringLiteral("P5001"));
    QCOMPARE(CaseBlindPath::findIgnoringCase(root + QStringLiteral("/Iso"), QStringLiteral("TB800W")), QString());
    QCOMPARE(CaseBlindPath::resolveIgnoringCase(QString()), QString());
}

// Exactly one separator ends up between folder and name, however many either side brings. A folder
// written with backslashes is continued with a backslash.
void TestPlatformLayer::caseBlindJoins_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("plain") << "/w/Iso/fw"
                           << "boot.fls"
                           << "/w/Iso/fw/boot.fls";
    QTest::newRow("folder with its separator") << "/w/Iso/fw/"
                                               << "boot.fls"
                                               << "/w/Iso/fw/boot.fls";
    QTest::newRow("separator on both sides") << "/w/Iso/fw//"
                                             << "/prog_firehose_ddr.elf"
                                             << "/w/Iso/fw/prog_firehose_ddr.elf";
    QTest::newRow("Windows-style folder keeps its kind") << "C:\\bel-restovo\\iso\\fw\\"
                                                         << "a.mbn"
                                                         << "C:\\bel-restovo\\iso\\fw\\a.mbn";
    QTest::newRow("empty name: the folder with one separator") << "/w/Iso/TB1000P//"
                                                               << ""
                                                               << "/w/Iso/TB1000P/";
    // No separator is put in front when the folder is empty; "/x.img" would point at the root of
    // the file system instead of the current folder.
    QTest::newRow("empty folder") << ""
                                  << "x.img"
                                  << "x.img";
}

void TestPlatformLayer::caseBlindJoins()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(CaseBlindPath::join(folder, name), joined);
}

// The name taken from the URL and the folder made from it are judged separately. Removing .zip,
// repeatedly if need be, can turn an acceptable file name into a bad folder name: "...zip" is fine
// as a file but leaves "..", the parent folder.
void TestPlatformLayer::urlDerivedNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fileSafe");
    QTest::addColumn<QString>("folder"); // empty: refused
    QTest::newRow("demo package") << "http://127.0.0.1:8080/firmware/TB1004G.zip" << true << "TB1004G";
    QTest::newRow("extension twice") << "http://h/fw/a.zip.zip" << true << "a";
    QTest::newRow("no extension") << "http://h/fw/firmware" << true << "firmware";
    QTest::newRow("...zip becomes ..") << "http://h/fw/...zip" << true << "";
    QTest::newRow("..zip becomes .") << "http://h/fw/..zip" << true << "";
    QTest::newRow(".zip becomes empty") << "http://h/fw/.zip" << true << "";
    QTest::newRow("ends in a slash") << "http://h/fw/" << false << "";
    QTest::newRow("ends in ..") << "http://h/fw/.." << false << "";
    QTest::newRow("dots and blanks") << "http://h/fw/. ..zip" << true << "";
}

void TestPlatformLayer::urlDerivedNames()
{
    QFETCH(QString, url);
    QFETCH(bool, fileSafe);
    QFETCH(QString, folder);
    QCOMPARE(IsSafeChildName(FileNameFromUrlText(url)), fileSafe);
    QCOMPARE(SafeFolderNameFromUrlText(url), folder);
    // Empty names, names of nothing but dots and blanks, separators of either kind, colons and
    // control characters such as a line feed are refused on every platform, not just where the
    // file system forbids them.
    for (const char *bad : {"", ".", "..", "...", " . ", "a/b", "a\\b", "c:x", "a\nb"})
        QVERIFY2(!IsSafeChildName(QString::fromUtf8(bad)), bad);
    QVERIFY(IsSafeChildName(QStringLiteral("P5001_V1.0.pac")));
    QVERIFY(IsSafeChildName(QStringLiteral("...zip")));
}

void TestPlatformLayer::toolPorts_data()
{
    QTest::addColumn<QString>("mapName"); // the serial-port map's port name
    QTest::addColumn<QString>("kept"); // ItemPort
    QTest::addColumn<QString>("forTool");
#ifndef Q_OS_WIN
    // Device nodes are Linux's ports; Windows has COM ports only.
    QTest::newRow("Linux device node") << "/dev/ttyUSB0"
                                       << "/dev/ttyUSB0"
                                       << "/dev/ttyUSB0";
    QTest::newRow("Linux modem node") << "/dev/ttyACM1"
                                      << "/dev/ttyACM1"
                                      << "/dev/ttyACM1";
#endif
    QTest::newRow("Windows COM port") << "COM12"
                                      << "12"
                                      << "\\\\.\\com12";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TestPlatformLayer::toolPorts()
{
    QFETCH(QString, mapName);
    QFETCH(QString, kept);
    QFETCH(QString, forTool);
    QCOMPARE(SerialPortName::portNumber(mapName), kept);
    QCOMPARE(SerialPortName::forTool(kept), forTool);
    // Catches a device node treated like a port number: putting "com" in front of /dev/ttyUSB0
    // would give com/dev/ttyUSB0.
    QVERIFY(!SerialPortName::forTool(kept).contains(QStringLiteral("com/")));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPlatformLayer)
#include "tst_platform.moc"
