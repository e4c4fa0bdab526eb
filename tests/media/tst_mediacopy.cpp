/*
 * Checks what ends up in a folder that plays the drive root, and what is left there after a
 * failure. TelasCopy::run() is tried with archives, which it unpacks, and with plain files, which
 * it copies by age and free space; copyNewerWins() is also called directly where its result fields
 * matter. Windows images too large for the volume take two steps: an extraction that leaves them
 * out, then SplitImageCopy, which writes them as parts. Each test builds its own temporary folder,
 * so the tests share no state and can run in any order.
 */
#include "media/MediaFileSystem.h"
#include "media/MediaPackage.h"
#include "media/SplitImageCopy.h"
#include "media/TelasCopy.h"
#include "platform/Archive.h"
#include "platform/WimSplit.h"
#include "support/RarWriter.h"
#include "support/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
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
    void windowsImageTooLargeGoesAsParts();
    void failedSplitLeavesNoPart();
};

namespace {
// Missing parent folders are created, so tests can write straight to nested paths. A failed open
// marks the test as failed but returns from this helper only.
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

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file exists.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The two answers are kept apart because a RAR is an archive but not a ZIP, while the img and bin
// packages are neither.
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
    // QTEST compares with the named column of the current row, so those columns need no QFETCH.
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

// The nested entry checks that folders inside the package are created on the drive, for both
// formats. The row's name also picks the writer, and that comparison is case-sensitive, so the ZIP
// row must keep its capitals.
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

// The package is two days old and the drive's file one day old, so the drive's file stays. That
// counts as success even with 0 bytes free, because the age is decisive before the room is.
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

// The drive's file is five days older than the package, so it is replaced, and 100 free bytes are
// plenty for the 7 bytes of content. The copy must carry the package's time, since a later "newer
// wins" decision compares these times.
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
    // Compared in whole seconds, so a fraction lost in storing the time does not fail the test.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("drive/update.bin"))).lastModified().toSecsSinceEpoch(),
        when.toSecsSinceEpoch());
}

// The package needs 4096 bytes and only 1000 are reported free. The number is passed in, so the
// test does not depend on the real disk.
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
    // The whole text is compared, including the blank lines between paragraphs. The last
    // paragraph, about free space, belongs to this outcome and is absent from the extraction
    // failure.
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

// The new file has 4096 bytes and the old one 3000. With 2000 free, deleting the old file first
// would make 5000 and be enough, yet the copy must fail and leave the old content. With 8192 free
// both fit side by side and the new content takes over. Hidden files are listed as well, so a
// temporary file with a leading dot would be noticed.
void TestMediaCopy::oldFileStaysUntilTheNewOneIsInPlace()
{
    QFETCH(qint64, freeBytes);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QDateTime when = QDateTime::currentDateTime().addDays(-1);
    write(dir.filePath(QStringLiteral("iso/update.img")), QByteArray(4096, 'n'), when);
    // Older than the package, so that age calls for a replacement and only the room decides the
    // result.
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

// The .rar extension sends the file to the archive path, and its content then makes the extraction
// fail.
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

// Joined to drive/, the first entry would land in the temporary folder itself, which is where the
// test looks for it. One such entry makes the whole run report a failure, although the other entry
// is an ordinary one.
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

namespace {
// A real Windows image of a few files that do not compress, made with wimlib.
QByteArray smallWim(const QString &folder, int files, int fileBytes)
{
    QDir().mkpath(folder + QStringLiteral("/content"));
    // The fixed seed gives the same content, and so the same sizes, on each run.
    QRandomGenerator random(21);
    for (int i = 0; i < files; ++i) {
        QByteArray data(fileBytes, Qt::Uninitialized);
        // Filled in 32-bit words, so fileBytes must be a multiple of 4 or the last bytes stay
        // uninitialized. The 409600 bytes used here make 102400 words.
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), fileBytes / 4);
        write(folder + QStringLiteral("/content/f%1.bin").arg(i), data);
    }
    QProcess p;
    p.start(WimSplit::kProgram,
        {QStringLiteral("capture"), folder + QStringLiteral("/content"), folder + QStringLiteral("/install.wim"),
            QStringLiteral("--compress=none")});
    p.waitForFinished(60000);
    // A failed capture comes back as an empty array, which the caller's size check catches.
    return read(folder + QStringLiteral("/install.wim"));
}
} // namespace

void TestMediaCopy::windowsImageTooLargeGoesAsParts()
{
    if (QStandardPaths::findExecutable(WimSplit::kProgram).isEmpty())
        QSKIP("wimtools is needed (scripts/install-deps.sh)");
    QTemporaryDir dir;
    // Six files of 409600 bytes make 2457600 bytes of content, just over the 2097152 bytes of 2
    // MiB that the volume is said to allow.
    const QByteArray wim = smallWim(dir.filePath(QStringLiteral("made")), 6, 400 * 1024);
    QVERIFY(wim.size() > 2 * 1024 * 1024);
    ZipWriter z;
    z.addFile(QStringLiteral("setup.exe"), "MZ");
    z.addFile(QStringLiteral("sources/boot.wim"), "small image");
    z.addFile(QStringLiteral("sources/install.wim"), wim);
    const QString package = dir.filePath(QStringLiteral("iso/NB1501.zip"));
    // The package gets a folder of its own, so that anything left beside it shows in the listing
    // further down.
    write(package, z.bytes());

    // a volume whose largest file is 2 MiB: the image alone is too large
    QString error;
    const QList<Archive::Entry> entries = Archive::entries(package, &error);
    QVERIFY(error.isEmpty());
    // Only the oversized image is to be split; boot.wim is small and goes with the ordinary files.
    // With the image out of the way the volume need not be NTFS.
    const MediaFileSystem::Layout layout = MediaFileSystem::layout(true, entries, true, 2 * 1024 * 1024);
    QVERIFY(!layout.ntfs);
    QCOMPARE(layout.splitImages, QStringList{QStringLiteral("sources/install.wim")});

    const QString root = dir.filePath(QStringLiteral("drive"));
    Archive::Limits others;
    // Names are matched as stored in the package. The layout is captured by reference and must
    // outlive the extraction.
    others.wanted = [&layout](const QString &stored) { return !layout.splitImages.contains(stored); };
    QVERIFY(Archive::extract(package, root, {}, others).ok);
    QCOMPARE(read(root + QStringLiteral("/setup.exe")), QByteArray("MZ"));
    QVERIFY(!QFile::exists(root + QStringLiteral("/sources/install.wim")));

    // The image left out above is now written as parts of at most 1 MiB, the final argument, with
    // the iso folder as scratch space.
    const SplitImageCopy::Result r = SplitImageCopy::copy(
        this, package, QStringLiteral("sources/install.wim"), root, dir.filePath(QStringLiteral("iso")), 1);
    QVERIFY2(r.ok, qPrintable(r.error));
    // 2457600 bytes do not fit in two parts of 1048576. A part holds whole files, so two of them
    // (819200 bytes) fit and a third would not, which makes at least three parts.
    QVERIFY2(r.parts.size() >= 3, qPrintable(r.parts.join(QLatin1Char(' '))));
    // The first part has no number and the second is numbered 2; there is no install1.swm.
    QCOMPARE(r.parts.first(), QStringLiteral("sources/install.swm"));
    QCOMPARE(r.parts.at(1), QStringLiteral("sources/install2.swm"));
    for (const QString &part : r.parts)
        QVERIFY2(QFileInfo(root + QLatin1Char('/') + part).size() <= 1024 * 1024, qPrintable(part));
    QVERIFY(!QFile::exists(root + QStringLiteral("/sources/install.wim")));
    // the scratch copy is gone from beside the package
    QCOMPARE(QDir(dir.filePath(QStringLiteral("iso"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("NB1501.zip")});
    // the parts together hold the image's files, byte for byte
    QProcess apply;
    // The first part is opened as the image and the others are found through the pattern. No shell
    // is involved, so wimlib expands the asterisk itself.
    apply.start(WimSplit::kProgram,
        {QStringLiteral("apply"), root + QStringLiteral("/sources/install.swm"), QStringLiteral("1"),
            dir.filePath(QStringLiteral("applied")),
            QStringLiteral("--ref=") + root + QStringLiteral("/sources/install*.swm")});
    QVERIFY(apply.waitForFinished(60000));
    QCOMPARE(apply.exitCode(), 0);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(read(dir.filePath(QStringLiteral("applied/f%1.bin").arg(i))),
            read(dir.filePath(QStringLiteral("made/content/f%1.bin").arg(i))));
}

// The entry has the name of a Windows image but holds only the letter x, so unpacking it works and
// the splitting fails. The error must name the splitting program, and neither parts on the drive
// nor the scratch copy beside the package may remain.
void TestMediaCopy::failedSplitLeavesNoPart()
{
    if (QStandardPaths::findExecutable(WimSplit::kProgram).isEmpty())
        QSKIP("wimtools is needed (scripts/install-deps.sh)");
    QTemporaryDir dir;
    ZipWriter z;
    z.addFile(QStringLiteral("sources/install.wim"), QByteArray(512 * 1024, 'x')); // not a Windows image
    const QString package = dir.filePath(QStringLiteral("NB1503.zip"));
    write(package, z.bytes());
    const QString root = dir.filePath(QStringLiteral("drive"));
    QVERIFY(QDir().mkpath(root));
    const SplitImageCopy::Result r =
        SplitImageCopy::copy(this, package, QStringLiteral("sources/install.wim"), root, dir.path(), 1);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(WimSplit::kProgram));
    // Looks for parts by the path of the first one, the name a successful split would have used.
    QVERIFY(WimSplit::parts(root + QStringLiteral("/sources/install.swm")).isEmpty());
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The default sort is case-sensitive and puts capitals first, hence NB1503.zip before drive.
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("NB1503.zip"), QStringLiteral("drive")}));
}

// No window is used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestMediaCopy)
#include "tst_mediacopy.moc"
