/*
 * Runs the unpack screen on small ZIP and RAR packages written on the spot, calls Archive::extract
 * directly for links and pipes, and tries the searches over the unpacked folder. A screen test
 * saves a package in the ISO folder, puts a link with the same file name into
 * Servico.Produto.ItemIsoLink, prepares a ModalAnswerer and calls ShowModal. The result is then
 * read from Servico.ItemIsoPlace, the disk and the widgets. The globals rvUtils and
 * FormDescompactaFirmwares are shared by these tests, and init and cleanup make them anew each
 * time.
 */
#include "support/ModalAnswerer.h"
#include "support/RarWriter.h"
#include "support/TestPlatform.h"
#include "support/ZipWriter.h"
#include "app/Instances.h"
#include "support/TestRunHost.h"
#include "platform/Archive.h"
#include "shell/TformMsg.h"
#include "state/TrvUtils.h"
#include "transfers/FirmwareSearch.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>

// Unpacking the firmware package on its screen, and the searches the
// rewriters run in the unpacked folder.
class TestUnpack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Registers the resources by name, which Qt needs when they are linked in from a static
    // library.
    void initTestCase() { Q_INIT_RESOURCE(restovo); }
    void init();
    void cleanup();
    void zipGoesIntoAFolderNamedAfterIt();
    void rarKeepsStoredFolders();
    void barsFollowTheNumberOfEntries_data();
    void barsFollowTheNumberOfEntries();
    void otherExtensionIsNotUnpacked();
    void brokenRarShowsOneMessage();
    void brokenZipIsSilent();
    void zipBombIsRemovedAndExplained();
    void hostileZipWritesNothingOutside();
    void linkOnDiskDoesNotLeadOutside();
    void packageIsReadOnce_data();
    void packageIsReadOnce();
    void localizaArquivos_data();
    void localizaArquivos();
    void deepSearchTakesTheLastFileListed();
    void deepSearchOfAMissingFolder();

private:
    // Read through the global rvUtils, so it is valid only between init and cleanup. The tests
    // append file names straight to it, which relies on the folder ending in a slash.
    QString iso() const { return rvUtils->Instalacao.ISODir; }
    static void write(const QString &path, const QByteArray &data = "x");
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<TestRunHost> m_host;
};

// Creates missing parent folders first, so a test can name a deep path at once. A failing QVERIFY
// leaves only this helper: the failure is recorded, but the calling test runs on.
void TestUnpack::write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void TestUnpack::init()
{
    // The order matters: the platform comes first, then TrvUtils, then the host handed to it, and
    // last the form, which is given pointers to members of rvUtils.
    m_platform = std::make_unique<TestPlatform>();
    rvUtils = new TrvUtils;
    QDir().mkpath(rvUtils->Instalacao.ISODir);
    m_host = std::make_unique<TestRunHost>();
    rvUtils->SetHost(m_host.get());
    FormDescompactaFirmwares = new TFormDescompactaFirmwares(rvUtils, &rvUtils->Servico, &rvUtils->Instalacao);
}

void TestUnpack::cleanup()
{
    // Takes things down in the reverse order of init. The form goes before rvUtils because it was
    // given pointers into it, and the globals are set to null so that none is left pointing at a
    // deleted object.
    delete FormDescompactaFirmwares;
    FormDescompactaFirmwares = nullptr;
    m_host.reset();
    delete rvUtils;
    rvUtils = nullptr;
    m_platform.reset();
}

void TestUnpack::zipGoesIntoAFolderNamedAfterIt()
{
    ZipWriter zip;
    zip.addDirectory(QStringLiteral("images"));
    zip.addFile(QStringLiteral("images/system.img"), QByteArray(200000, 's'));
    zip.addFile(QStringLiteral("MT6580_Android_scatter.txt"), "scatter");
    QVERIFY(zip.save(iso() + QStringLiteral("Firmware_X.ZIP")));
    // The target folder and one of its files already exist. The old text is longer than the new
    // "scatter", so leftover bytes would show if the file were written over without being cut.
    write(iso() + QStringLiteral("firmware_x/MT6580_Android_scatter.txt"), "an older copy that is overwritten");
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://servidor/firmwares/Firmware_X.ZIP");
    ModalAnswerer answers;
    // The answerer has to be ready before ShowModal, which does not return until the screen has
    // closed. The empty step expects that screen and presses nothing.
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    QCOMPARE(answers.screens, QStringList{QStringLiteral("FormDescompactaFirmwares")});
    // The link supplies the name: Firmware_X.ZIP gives the lower-case folder firmware_x, while the
    // package keeps its own spelling.
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("firmware_x/"));
    QFile scatter(rvUtils->Servico.ItemIsoPlace + QStringLiteral("MT6580_Android_scatter.txt"));
    QVERIFY(scatter.open(QIODevice::ReadOnly));
    QCOMPARE(scatter.readAll(), QByteArray("scatter"));
    QCOMPARE(QFileInfo(rvUtils->Servico.ItemIsoPlace + QStringLiteral("images/system.img")).size(), 200000);
    QVERIFY(QFile::exists(iso() + QStringLiteral("Firmware_X.ZIP"))); // the package stays
    QCOMPARE(FormDescompactaFirmwares->AbProgress->value(), 100);
    QCOMPARE(FormDescompactaFirmwares->progressoGeral->text(), QStringLiteral("Progresso Geral: 100%"));
    QCOMPARE(FormDescompactaFirmwares->Progressoitem->text(), QStringLiteral("Progresso: 100%"));
    // The form clears its file name at the end of a run, so nothing of this package is carried
    // into the next.
    QVERIFY(FormDescompactaFirmwares->FirmwareFilename.isEmpty());
}

void TestUnpack::rarKeepsStoredFolders()
{
    RarWriter rar;
    // The stored folder "Firmware" has to appear inside the folder named after the package, not be
    // merged with it.
    rar.addDirectory(QStringLiteral("Firmware"));
    rar.addFile(QStringLiteral("Firmware/update.img"), QByteArray(100000, 'u'));
    rar.addFile(QStringLiteral("Firmware/parameter.txt"), "p");
    QVERIFY(rar.save(iso() + QStringLiteral("RK3126 v2.rar")));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("https://servidor/fw/RK3126 v2.rar");
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("rk3126 v2/"));
    QCOMPARE(QFileInfo(rvUtils->Servico.ItemIsoPlace + QStringLiteral("Firmware/update.img")).size(), 100000);
    QVERIFY(answers.messages.isEmpty());
    // The RAR caption has a blank before the colon and the ZIP caption has none; each test
    // compares its own text exactly.
    QCOMPARE(FormDescompactaFirmwares->Progressoitem->text(), QStringLiteral("Progresso : 100%"));
}

void TestUnpack::barsFollowTheNumberOfEntries_data()
{
    QTest::addColumn<bool>("rar");
    QTest::addColumn<int>("files");
    // The overall bar is shown only for a package with more than one entry, where it tells more
    // than the item bar does.
    QTest::addColumn<bool>("overallShown");
    QTest::newRow("zip, one entry") << false << 1 << false;
    QTest::newRow("zip, several") << false << 3 << true;
    QTest::newRow("rar, one file") << true << 1 << false;
    QTest::newRow("rar, several") << true << 2 << true;
}

void TestUnpack::barsFollowTheNumberOfEntries()
{
    QFETCH(bool, rar);
    QFETCH(int, files);
    QFETCH(bool, overallShown);
    ZipWriter zip;
    RarWriter rarWriter;
    // Both writers get the same entries, and the row decides below which one is saved.
    for (int i = 0; i < files; ++i) {
        zip.addFile(QStringLiteral("f%1.bin").arg(i), QByteArray(1000, 'f'));
        rarWriter.addFile(QStringLiteral("f%1.bin").arg(i), QByteArray(1000, 'f'));
    }
    const QString name = rar ? QStringLiteral("pkg.rar") : QStringLiteral("pkg.zip");
    QVERIFY(rar ? rarWriter.save(iso() + name) : zip.save(iso() + name));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/") + name;
    // Seen at any moment while the work runs (the last progress report may
    // come as the screen closes and hides its bars; two small entries may
    // leave the item bar at 100 % while the overall one appears).
    bool overallVisible = false, itemVisible = false;
    // Once true, each flag stays true, because the bars may be hidden again by the time ShowModal
    // returns. isHidden is asked instead of isVisible because it reflects the widget's own state,
    // whether or not its window is on screen.
    auto look = [&] {
        overallVisible = overallVisible
            || (!FormDescompactaFirmwares->AbProgress->isHidden()
                && !FormDescompactaFirmwares->progressoGeral->isHidden());
        itemVisible = itemVisible || !FormDescompactaFirmwares->AbProgressItem->isHidden();
    };
    connect(FormDescompactaFirmwares->AbProgressItem, &QProgressBar::valueChanged, this, look);
    // A bar signals only when its value changes, so both are watched: a moment missed by one can
    // still be caught by the other.
    connect(FormDescompactaFirmwares->AbProgress, &QProgressBar::valueChanged, this, look);
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    QCOMPARE(overallVisible, overallShown);
    QVERIFY(itemVisible);
    QCOMPARE(QDir(rvUtils->Servico.ItemIsoPlace).entryList(QDir::Files).size(), files);
}

void TestUnpack::otherExtensionIsNotUnpacked()
{
    write(iso() + QStringLiteral("system.img"));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/fw/system.img");
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    // Nothing is unpacked, so the place is the ISO folder itself, and the listing below proves
    // that no subfolder was made for the file.
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso());
    QCOMPARE(QDir(iso()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("system.img")});
}

void TestUnpack::brokenRarShowsOneMessage()
{
    write(iso() + QStringLiteral("broken.rar"), "Rar!\x1a\x07\x01\x00 this is not a real archive");
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/broken.rar");
    ModalAnswerer answers;
    // Two steps in order: the first meets the unpack screen, the second presses the button of the
    // message that comes on top of it.
    answers.then([](QDialog *) {}).click(QStringLiteral("BtnOk"));
    FormDescompactaFirmwares->ShowModal();
    // Closing the message re-activates the screen: the work does not run again.
    QCOMPARE(answers.messages, QStringList{QStringLiteral("problemas na imagem de firmware")});
    QVERIFY(answers.unexpected.isEmpty());
    // The place is set and its folder made even though unpacking failed, so an existing folder is
    // no sign of success.
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("broken/"));
    QVERIFY(QDir(rvUtils->Servico.ItemIsoPlace).exists());
}

void TestUnpack::brokenZipIsSilent()
{
    write(iso() + QStringLiteral("broken.zip"), "PK\x03\x04 not really");
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/broken.zip");
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    // A broken ZIP ends without a message where a broken RAR shows one; callers cannot count on
    // the screen to report every failure.
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(answers.unexpected.isEmpty());
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("broken/"));
    // A missing package behaves the same.
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/missing.zip");
    // A second answerer starts with empty lists, so the checks below concern this run alone.
    ModalAnswerer again;
    again.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    QVERIFY(again.unexpected.isEmpty());
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("missing/"));
}

void TestUnpack::zipBombIsRemovedAndExplained()
{
    // A package that declares 1 MiB for an image it holds 48 MiB of.
    ZipWriter zip;
    zip.addFile(QStringLiteral("leia-me.txt"), "firmware de teste");
    // The last argument is the size written into the entry, 1 MiB, against the 48 MiB of zeros
    // that really come out of it.
    zip.addDeflated(QStringLiteral("system.img"), QByteArray(48 << 20, '\0'), 1 << 20);
    QVERIFY(zip.save(iso() + QStringLiteral("bomba.zip")));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/bomba.zip");
    ModalAnswerer answers;
    answers.then([](QDialog *) {}).click(QStringLiteral("BtnOk"));
    FormDescompactaFirmwares->ShowModal();
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(
        answers.messages[0].startsWith(QStringLiteral("O pacote está danificado")), qPrintable(answers.messages[0]));
    QVERIFY(answers.unexpected.isEmpty());
    QCOMPARE(rvUtils->Servico.ItemIsoPlace, iso() + QStringLiteral("bomba/"));
    // The folder must be empty afterwards: leia-me.txt goes too, although it is a sound entry that
    // comes before the bad one.
    QCOMPARE(QDir(rvUtils->Servico.ItemIsoPlace).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUnpack::hostileZipWritesNothingOutside()
{
    const QString outside = m_platform->dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    ZipWriter zip;
    // Each bad entry tries another way out: a step up with "..", an absolute path, and a symbolic
    // link followed by a file stored beneath it. Taken literally from iso/evil/, "../evil.txt"
    // would land at iso/evil.txt.
    zip.addFile(QStringLiteral("../evil.txt"), "bad");
    zip.addFile(QStringLiteral("a/../../evil2.txt"), "bad");
    zip.addFile(outside + QStringLiteral("/absolute.txt"), "bad");
    // The link has to come before the entry that passes through it, or there would be nothing to
    // follow at that point.
    zip.addSymlink(QStringLiteral("escape"), outside);
    zip.addFile(QStringLiteral("escape/through-link.txt"), "bad");
    zip.addFile(QStringLiteral("good/inside.txt"), "good");
    QVERIFY(zip.save(iso() + QStringLiteral("evil.zip")));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/evil.zip");
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    FormDescompactaFirmwares->ShowModal();
    // Refusal goes entry by entry: the harmless file is still unpacked after all the bad ones.
    QVERIFY(QFile::exists(iso() + QStringLiteral("evil/good/inside.txt")));
    QVERIFY(!QFile::exists(iso() + QStringLiteral("evil.txt")));
    QVERIFY(!QFile::exists(rvUtils->Instalacao.ExecPath + QStringLiteral("evil2.txt")));
    QVERIFY(!QFileInfo(iso() + QStringLiteral("evil/escape")).isSymLink());
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUnpack::linkOnDiskDoesNotLeadOutside()
{
    const QString outside = m_platform->dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString target = m_platform->dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    // Here the link is on disk before unpacking starts and the package holds only ordinary names,
    // so looking at the entries alone would not reveal the way out.
    QVERIFY(QFile::link(outside, target + QStringLiteral("/drivers")));
    ZipWriter zip;
    zip.addFile(QStringLiteral("drivers/x.inf"), "bad");
    zip.addDirectory(QStringLiteral("drivers/sub"));
    zip.addFile(QStringLiteral("ok.txt"), "good");
    const QString archive = m_platform->dir.filePath(QStringLiteral("p.zip"));
    QVERIFY(zip.save(archive));
    const Archive::Result r = Archive::extract(archive, target, {}, {}, Archive::Names::Listed);
    // Refused entries do not make the run fail; a caller that cares has to look at refused as well
    // as ok.
    QVERIFY(r.ok);
    QCOMPARE(r.written, QStringList{QStringLiteral("ok.txt")});
    // The file and the folder beneath "drivers" are both refused, since either would be created
    // inside the linked folder.
    QCOMPARE(r.refused.size(), 2);
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUnpack::packageIsReadOnce_data()
{
    QTest::addColumn<bool>("rar");
    QTest::newRow("rar") << true;
    QTest::newRow("zip") << false;
}

void TestUnpack::packageIsReadOnce()
{
    // The package comes through a pipe that can be read only once: a second
    // pass (to total the entries first) would find nothing to read.
    QFETCH(bool, rar);
    ZipWriter zip;
    RarWriter rarWriter;
    for (int i = 0; i < 3; ++i) {
        // The files hold 3000, 6000 and 9000 bytes, 18000 in all, which the last progress report
        // has to match.
        zip.addFile(QStringLiteral("d/f%1.bin").arg(i), QByteArray(3000 * (i + 1), char('a' + i)));
        rarWriter.addFile(QStringLiteral("d/f%1.bin").arg(i), QByteArray(3000 * (i + 1), char('a' + i)));
    }
    const QString saved = m_platform->dir.filePath(QStringLiteral("saved.pkg"));
    QVERIFY(rar ? rarWriter.save(saved) : zip.save(saved));
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = savedFile.readAll();
    const QString pipe = m_platform->dir.filePath(QStringLiteral("pipe.pkg"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so writer and reader
    // each need their own thread.
    std::thread writer([&] {
        QFile w(pipe);
        if (w.open(QIODevice::WriteOnly))
            w.write(bytes);
    });
    // Only this flag is read while the reader runs. result and seen are not protected, so they may
    // be looked at only after reader.join().
    std::atomic<bool> done{false};
    Archive::Result result;
    QList<Archive::Progress> seen;
    std::thread reader([&] {
        result =
            Archive::extract(pipe, m_platform->dir.filePath(QStringLiteral("out")), [&](const Archive::Progress &p) {
                seen << p;
                return true;
            });
        done = true;
    });
    writer.join();
    // Waits with a limit, because a second pass over the pipe would block for good instead of
    // failing.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 5000);
    if (!finished) {
        // Let a second open of the pipe see its end, so the reader returns.
        QFile w(pipe);
        w.open(QIODevice::WriteOnly);
    }
    reader.join();
    // The checks wait until both threads are joined: a failing QVERIFY returns at once, and
    // destroying a thread that is still joinable ends the whole program.
    QVERIFY(finished);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.filesWritten, 3);
    QCOMPARE(QFileInfo(m_platform->dir.filePath(QStringLiteral("out/d/f2.bin"))).size(), 9000);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().overallPercent(), 100);
    // The full total is known by the last report although the package was read in a single pass.
    QCOMPARE(seen.last().totalSize, 18000);
}

void TestUnpack::localizaArquivos_data()
{
    // Without a fallback the first suitable name in order wins: "*" gives a.bin, ahead of
    // boot.img. Very short names are passed over, but when nothing longer matches, the last one is
    // returned, so "ab" and "x.y" give "x.y". No match gives an empty string.
    QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("found");
    const QStringList fw = {QStringLiteral("boot.img"), QStringLiteral("a.bin"),
        QStringLiteral("MT6580_Android_scatter.txt"), QStringLiteral("tools/")};
    QTest::newRow("dot entries and short names skipped") << fw << "*"
                                                         << "a.bin";
    QTest::newRow("any name with a dot") << fw << "*.*"
                                         << "a.bin";
    QTest::newRow("pattern ignores case") << fw << "*scatter*.TXT"
                                          << "MT6580_Android_scatter.txt";
    QTest::newRow("folders count") << fw << "too*"
                                   << "tools";
    QTest::newRow("no match") << fw << "*.rar"
                              << "";
    QTest::newRow("all short: the last one") << QStringList{QStringLiteral("ab"), QStringLiteral("x.y")} << "*"
                                             << "x.y";
    QTest::newRow("question mark") << fw << "?.bin"
                                   << "a.bin";
}

void TestUnpack::localizaArquivos()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, pattern);
    QFETCH(QString, found);
    const QString folder = m_platform->dir.filePath(QStringLiteral("fw"));
    QDir().mkpath(folder);
    // Both branches must have the same type; write returns nothing, so the result of mkpath is
    // cast to void.
    for (const QString &e : entries)
        e.endsWith(QLatin1Char('/')) ? void(QDir().mkpath(folder + QLatin1Char('/') + e))
                                     : write(folder + QLatin1Char('/') + e);
    // The blanks around the folder check that the search trims the path before using it.
    QCOMPARE(FirmwareSearch::localizaArquivos(QStringLiteral("  ") + folder + QStringLiteral(" "), pattern), found);
}

void TestUnpack::deepSearchTakesTheLastFileListed()
{
    const QString root = iso() + QStringLiteral("fw/");
    write(root + QStringLiteral("Download_Agent.bin"));
    write(root + QStringLiteral("a/x.bin"));
    write(root + QStringLiteral("b/c/y.BIN"));
    write(root + QStringLiteral("b/z.txt"));
    // Three files match "*.bin" with case ignored: one in the root, a/x.bin and b/c/y.BIN. The
    // last one listed wins, and its folder is returned with a closing slash. No match gives an
    // empty string.
    QCOMPARE(FirmwareSearch::LocateFirmwareDeepDir(root, QStringLiteral("*.bin")), root + QStringLiteral("b/c/"));
    QCOMPARE(FirmwareSearch::LocateFirmwareDeepDir(root, QStringLiteral("*.txt")), root + QStringLiteral("b/"));
    QCOMPARE(FirmwareSearch::LocateFirmwareDeepDir(root, QStringLiteral("*.scatter")), QString());
    // This variant returns the path of the file itself instead of its folder; its third argument
    // is the folder searched when the root is empty.
    QCOMPARE(FirmwareSearch::LocateFirmwareDeepDirReturnFull(
                 root, QStringLiteral("download_agent*"), rvUtils->Instalacao.ISODir),
        root + QStringLiteral("Download_Agent.bin"));
    // An empty root searches the firmware folder.
    QCOMPARE(
        FirmwareSearch::LocateFirmwareDeepDirReturnFull(QString(), QStringLiteral("z.txt"), rvUtils->Instalacao.ISODir),
        root + QStringLiteral("b/z.txt"));
}

void TestUnpack::deepSearchOfAMissingFolder()
{
    // An empty result alone could also mean that nothing matched; the optional error text is what
    // tells a missing folder apart.
    QString error;
    QCOMPARE(FirmwareSearch::LocateFirmwareDeepDir(iso() + QStringLiteral("nothing/"), QStringLiteral("*"), &error),
        QString());
    QCOMPARE(error, QStringLiteral("The specified path was not found"));
}

QTEST_MAIN(TestUnpack)
#include "tst_unpack.moc"
