#include "support/RarWriter.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/FileVersionMarker.h"
#include "platform/MemoryRegistry.h"
#include "platform/Wmi.h"
#include "platform/linux/FileRegistry.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPlatformLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registryFlags_data();
    void registryFlags();
    void registryMissingKeyReadsEmptyAndWritesWithoutKeyAreLost();
    void registryNamesAreCaseInsensitive();
    void fileRegistryKeepsValuesAcrossInstancesAndDeletesKey();
    void fileRegistryUnreadableFileReadsEmpty();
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
    void safeRelativePath_data();
    void safeRelativePath();
    void unreadableArchiveIsAnError();
};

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

void TestPlatformLayer::registryFlags()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    MemoryRegistry reg;
    const QString key = RegistryKeys::restovo;
    reg.createKey(key);
    if (stored.typeId() == QMetaType::Int)
        reg.writeInt(key, QStringLiteral("Driver-Instalado"), stored.toInt());
    else if (stored.isValid())
        reg.writeText(key, QStringLiteral("Driver-Instalado"), stored.toString());
    QCOMPARE(reg.readFlag(key, QStringLiteral("Driver-Instalado")), expected);
}

void TestPlatformLayer::registryMissingKeyReadsEmptyAndWritesWithoutKeyAreLost()
{
    MemoryRegistry reg;
    QVERIFY(!reg.keyExists(RegistryKeys::restovo));
    QVERIFY(!reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
    QCOMPARE(reg.readTextOrEmpty(RegistryKeys::restovo, QStringLiteral("Cnpj")), QString());
    reg.writeText(RegistryKeys::restovo, QStringLiteral("Cnpj"), QStringLiteral("x"));
    QVERIFY(!reg.readText(RegistryKeys::restovo, QStringLiteral("Cnpj")).has_value());
    // writeFlag opens the key for writing, as the program's writers do
    reg.writeFlag(RegistryKeys::restovo, QStringLiteral("IsAt"), true);
    QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
    reg.failWrites = true;
    reg.writeFlag(RegistryKeys::restovo, QStringLiteral("IsAt"), false);
    reg.deleteKey(RegistryKeys::restovo);
    QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("IsAt")));
}

void TestPlatformLayer::registryNamesAreCaseInsensitive()
{
    MemoryRegistry reg;
    reg.createKey(QStringLiteral("SOFTWARE\\Bel-Restovo"));
    reg.writeText(QStringLiteral("software\\bel-restovo"), QStringLiteral("DadosClienteNome"), QStringLiteral("Ana"));
    QCOMPARE(reg.readTextOrEmpty(QStringLiteral("SOFTWARE\\BEL-RESTOVO"), QStringLiteral("dadosclientenome")),
        QStringLiteral("Ana"));
}

void TestPlatformLayer::fileRegistryKeepsValuesAcrossInstancesAndDeletesKey()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cfg/registry.json"));
    {
        FileRegistry reg(file);
        reg.writeFlag(RegistryKeys::restovo, QStringLiteral("UsbIniInstalled"), true);
        reg.writeText(
            RegistryKeys::restovo, QStringLiteral("NomeFantasia"), QStringLiteral("Assistência \"Zé\" d'Ávila"));
    }
    {
        FileRegistry reg(file);
        QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("UsbIniInstalled")));
        QCOMPARE(reg.readTextOrEmpty(RegistryKeys::restovo, QStringLiteral("NomeFantasia")),
            QStringLiteral("Assistência \"Zé\" d'Ávila"));
        reg.deleteKey(RegistryKeys::restovo);
    }
    FileRegistry reg(file);
    QVERIFY(!reg.keyExists(RegistryKeys::restovo));
}

void TestPlatformLayer::fileRegistryUnreadableFileReadsEmpty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    FileRegistry reg(file);
    QVERIFY(!reg.readFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado")));
}

void TestPlatformLayer::scaledClockShrinksIntervals()
{
    ScaledClock clock(1000.0);
    QCOMPARE(clock.timerInterval(720000), 720);
    QCOMPARE(clock.timerInterval(200), 1);
    QCOMPARE(clock.timerInterval(0), 0);
    const qint64 before = clock.tickCount();
    clock.sleep(5000); // 5 real ms
    QVERIFY(clock.tickCount() - before >= 5000);
}

void TestPlatformLayer::scaledClockKeepsTheTimeOfDay()
{
    // A minute of program time passes in 60 real ms: durations shrink, but
    // what is shown, logged or sent as a time stays the real one.
    ScaledClock clock(1000.0);
    const QDateTime zero = clock.programTime();
    clock.sleep(60000);
    QVERIFY(zero.msecsTo(clock.programTime()) >= 60000);
    QVERIFY(qAbs(clock.now().msecsTo(QDateTime::currentDateTime())) < 5000);
}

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
    QTest::newRow("plain") << QByteArray("xx\0RVFILEVERSION:2.10.3.45\0yy", 29) << true << quint32((2u << 16) | 10)
                           << quint32((3u << 16) | 45);
    QTest::newRow("prefix only, then a real one")
        << QByteArray("RVFILEVERSION:\0RVFILEVERSION:1.0.0.7", 36) << true << quint32(1u << 16) << quint32(7);
    QTest::newRow("three numbers") << QByteArray("RVFILEVERSION:1.2.3") << false << 0u << 0u;
    QTest::newRow("over 16 bits") << QByteArray("RVFILEVERSION:70000.0.0.0") << false << 0u << 0u;
    QTest::newRow("none") << QByteArray("nothing here") << false << 0u << 0u;
}

void TestPlatformLayer::versionMarker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    const auto v = parseFileVersionMarker(bytes);
    QCOMPARE(v.has_value(), found);
    if (found) {
        QFETCH(quint32, ms);
        QFETCH(quint32, ls);
        QCOMPARE(v->first, ms);
        QCOMPARE(v->second, ls);
    }
}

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
    QVERIFY(!WqlQuery::parse(QStringLiteral("DELETE FROM x")).has_value());
}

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
    rar.addDirectory(QStringLiteral("drivers"));
    rar.addFile(QStringLiteral("drivers/adb/android_winusb.inf"), QByteArray("[Version]\r\n"));
    rar.addFile(QStringLiteral("no-image.png"), QByteArray(5000, 'p'));
    const QString archive = dir.filePath(QStringLiteral("suportfiles.bak"));
    QVERIFY(rar.save(archive));

    QList<Archive::Progress> seen;
    const auto r = Archive::extract(archive, dir.filePath(QStringLiteral("out")), [&](const Archive::Progress &p) {
        seen << p;
        return true;
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(
        r.written, (QStringList{QStringLiteral("drivers/adb/android_winusb.inf"), QStringLiteral("no-image.png")}));
    QFile f(dir.filePath(QStringLiteral("out/drivers/adb/android_winusb.inf")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Version]\r\n"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("out/no-image.png"))).size(), 5000);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().totalDone, 5011);
    QCOMPARE(seen.last().totalSize, 5011);
}

void TestPlatformLayer::extractionRefusesEscapes()
{
    QTemporaryDir dir;
    RarWriter rar;
    rar.addFile(QStringLiteral("../escaped.txt"), QByteArray("bad"));
    rar.addFile(QStringLiteral("ok/inside.txt"), QByteArray("good"));
    rar.addFile(QStringLiteral("a/../../escaped2.txt"), QByteArray("bad"));
    const QString archive = dir.filePath(QStringLiteral("evil.rar"));
    QVERIFY(rar.save(archive));
    const QString target = dir.filePath(QStringLiteral("deep/target"));
    const auto r = Archive::extract(archive, target);
    QVERIFY(r.ok);
    QCOMPARE(r.written, QStringList{QStringLiteral("ok/inside.txt")});
    QCOMPARE(r.refused.size(), 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("deep/escaped.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escaped2.txt"))));
}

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

QTEST_GUILESS_MAIN(TestPlatformLayer)
#include "tst_platform.moc"
