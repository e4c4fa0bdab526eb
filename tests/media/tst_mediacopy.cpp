#include "media/MediaPackage.h"
#include "media/TelasCopy.h"
#include "support/RarWriter.h"
#include "support/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What reaches the drive root: archives unpacked, other packages copied with
// "the newer file wins", and the failures of the display media.
class TestMediaCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readerByLowerCasedExtension_data();
    void readerByLowerCasedExtension();
    void packagePathFromTheLink();
    void archivesLandOnTheRoot_data();
    void archivesLandOnTheRoot();
    void newerFileWins();
    void olderFileIsReplacedWithItsTime();
    void noSpaceFailsWithThreeParagraphs();
    void oldFileStaysUntilTheNewOneIsInPlace_data();
    void oldFileStaysUntilTheNewOneIsInPlace();
    void brokenArchiveFailsWithTwoParagraphs();
    void unsafeEntryNeverLeavesTheRoot();
};

namespace {
void write(const QString &path, const QByteArray &data, const QDateTime &time = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.flush(); // before the time: a later write would set it again
    if (time.isValid())
        f.setFileTime(time, QFileDevice::FileModificationTime);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void TestMediaCopy::readerByLowerCasedExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<bool>("archive");
    QTest::newRow("capital ZIP") << "MEDIA.ZIP" << true << true;
    QTest::newRow("zip") << "media.zip" << true << true;
    QTest::newRow("capital RAR") << "TELA.RAR" << false << true;
    QTest::newRow("img") << "update.img" << false << false;
    QTest::newRow("bin") << "update.bin" << false << false;
    QTest::newRow("no extension") << "update" << false << false;
}

void TestMediaCopy::readerByLowerCasedExtension()
{
    QFETCH(QString, name);
    QTEST(MediaPackage::isZip(QStringLiteral("/iso/") + name), "zip");
    QTEST(MediaPackage::isArchive(QStringLiteral("/iso/") + name), "archive");
}

void TestMediaCopy::packagePathFromTheLink()
{
    QCOMPARE(MediaPackage::path(QStringLiteral("/w/Iso/"), QStringLiteral("http://h/x/Win10_BNB14.ZIP")),
        QStringLiteral("/w/Iso/Win10_BNB14.ZIP"));
}

void TestMediaCopy::archivesLandOnTheRoot_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ZIP in capitals") << "PACOTE.ZIP";
    QTest::newRow("RAR") << "pacote.rar";
}

void TestMediaCopy::archivesLandOnTheRoot()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString package = dir.filePath(name);
    if (name.endsWith(QLatin1String(".ZIP"))) {
        ZipWriter z;
        z.addFile(QStringLiteral("setup.exe"), "S");
        z.addFile(QStringLiteral("efi/boot/bootx64.efi"), "E");
        QVERIFY(z.save(package));
    } else {
        RarWriter r;
        r.addFile(QStringLiteral("setup.exe"), "S");
        r.addFile(QStringLiteral("efi/boot/bootx64.efi"), "E");
        QVERIFY(r.save(package));
    }
    const QString root = dir.filePath(QStringLiteral("drive/"));
    QDir().mkpath(root);
    QString detail;
    QCOMPARE(TelasCopy::run(package, root, -1, &detail), TelasCopy::Outcome::Success);
    QCOMPARE(read(root + QStringLiteral("setup.exe")), QByteArray("S"));
    QCOMPARE(read(root + QStringLiteral("efi/boot/bootx64.efi")), QByteArray("E"));
}

void TestMediaCopy::newerFileWins()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    write(dir.filePath(QStringLiteral("iso/update.img")), "new package", now.addDays(-2));
    write(dir.filePath(QStringLiteral("drive/update.img")), "newer on drive", now.addDays(-1));
    QString detail;
    // the drive has no room for the package: it is not needed
    QCOMPARE(TelasCopy::run(
                 dir.filePath(QStringLiteral("iso/update.img")), dir.filePath(QStringLiteral("drive/")), 0, &detail),
        TelasCopy::Outcome::Success);
    QCOMPARE(read(dir.filePath(QStringLiteral("drive/update.img"))), QByteArray("newer on drive"));
}

void TestMediaCopy::olderFileIsReplacedWithItsTime()
{
    QTemporaryDir dir;
    const QDateTime when = QDateTime::currentDateTime().addDays(-1);
    write(dir.filePath(QStringLiteral("iso/update.bin")), "package", when);
    write(dir.filePath(QStringLiteral("drive/update.bin")), "old", when.addDays(-5));
    const auto r = MediaPackage::copyNewerWins(
        dir.filePath(QStringLiteral("iso/update.bin")), dir.filePath(QStringLiteral("drive")), 100);
    QVERIFY(r.ok);
    QVERIFY(!r.keptNewer);
    QCOMPARE(read(dir.filePath(QStringLiteral("drive/update.bin"))), QByteArray("package"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("drive/update.bin"))).lastModified().toSecsSinceEpoch(),
        when.toSecsSinceEpoch());
}

void TestMediaCopy::noSpaceFailsWithThreeParagraphs()
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("iso/update.img")), QByteArray(4096, 'x'));
    QDir().mkpath(dir.filePath(QStringLiteral("drive")));
    QString detail;
    QCOMPARE(TelasCopy::run(
                 dir.filePath(QStringLiteral("iso/update.img")), dir.filePath(QStringLiteral("drive/")), 1000, &detail),
        TelasCopy::Outcome::CopyFailed);
    QVERIFY(QDir(dir.filePath(QStringLiteral("drive"))).isEmpty()); // nothing half-written
    QCOMPARE(TelasCopy::failureMessage(TelasCopy::Outcome::CopyFailed),
        QStringLiteral("Copia dos arquivos para o pendrive foi mal sucedida, favor tentar novamente.\n\nSe possível "
                       "formate o pendrive antes de tentar novamente\n\nAtenção - Verifique o espaço no pendrive é de "
                       "pelo menos 1gb livre antes de continuar"));
}

void TestMediaCopy::oldFileStaysUntilTheNewOneIsInPlace_data()
{
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<bool>("replaced");
    // the new file is written beside the old one: only the old file's room
    // would hold it, so the old file stays and the copy fails
    QTest::newRow("room only once the old file is gone") << qint64(2000) << false;
    QTest::newRow("room for both") << qint64(8192) << true;
}

void TestMediaCopy::oldFileStaysUntilTheNewOneIsInPlace()
{
    QFETCH(qint64, freeBytes);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QDateTime when = QDateTime::currentDateTime().addDays(-1);
    write(dir.filePath(QStringLiteral("iso/update.img")), QByteArray(4096, 'n'), when);
    write(dir.filePath(QStringLiteral("drive/update.img")), QByteArray(3000, 'o'), when.addDays(-5));
    const auto r = MediaPackage::copyNewerWins(
        dir.filePath(QStringLiteral("iso/update.img")), dir.filePath(QStringLiteral("drive")), freeBytes);
    QCOMPARE(r.ok, replaced);
    QCOMPARE(read(dir.filePath(QStringLiteral("drive/update.img"))),
        replaced ? QByteArray(4096, 'n') : QByteArray(3000, 'o'));
    // nothing else is left beside it
    QCOMPARE(QDir(dir.filePath(QStringLiteral("drive"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("update.img")});
}

void TestMediaCopy::brokenArchiveFailsWithTwoParagraphs()
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("tela.rar")), "not an archive");
    QString detail;
    QCOMPARE(TelasCopy::run(dir.filePath(QStringLiteral("tela.rar")), dir.path() + QLatin1Char('/'), -1, &detail),
        TelasCopy::Outcome::ExtractionFailed);
    QCOMPARE(TelasCopy::failureMessage(TelasCopy::Outcome::ExtractionFailed),
        QStringLiteral("Copia dos arquivos para o pendrive foi mal sucedida, favor tentar novamente.\n\nSe possível "
                       "formate o pendrive antes de tentar novamente"));
}

void TestMediaCopy::unsafeEntryNeverLeavesTheRoot()
{
    QTemporaryDir dir;
    ZipWriter z;
    z.addFile(QStringLiteral("../fora.txt"), "x");
    z.addFile(QStringLiteral("dentro.txt"), "y");
    QVERIFY(z.save(dir.filePath(QStringLiteral("p.zip"))));
    QDir().mkpath(dir.filePath(QStringLiteral("drive")));
    QString detail;
    QCOMPARE(TelasCopy::run(dir.filePath(QStringLiteral("p.zip")), dir.filePath(QStringLiteral("drive/")), -1, &detail),
        TelasCopy::Outcome::ExtractionFailed);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fora.txt"))));
}

QTEST_GUILESS_MAIN(TestMediaCopy)
#include "tst_mediacopy.moc"
