/*
 * Checks the diskpart scripts, the order in which a preparation runs them, and the choice between
 * FAT32 and NTFS, without touching a disk. The preparation gets its outside effects through
 * injected functions, and Calls supplies fakes that append what they receive to one event list.
 * Comparing that list proves order as well as content. Script files are really written, into a
 * temporary folder, and the fake reads each back at the moment diskpart would start. Failures come
 * from exit codes queued in the fake or from a folder standing where a script should go.
 */
#include "media/DiskPartScripts.h"
#include "media/MediaFileSystem.h"
#include "media/PendriveDetection.h"
#include "media/PendrivePreparation.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The diskpart scripts and the preparation that runs them.
class TestPendrivePreparation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptTexts_data();
    void scriptTexts();
    void runsEachScriptThenLabelsAndPauses_data();
    void runsEachScriptThenLabelsAndPauses();
    void unwritableScriptStopsBeforeDiskpart();
    void failedScriptStopsThePreparation_data();
    void failedScriptStopsThePreparation();
    void fat32WheneverEveryFileFits_data();
    void fat32WheneverEveryFileFits();
};

namespace {
// The functions made by deps() capture this object's address, so it must stay alive and in place
// until the run using them has returned.
struct Calls {
    QStringList events;
    QList<quint32> codes; // diskpart's exit code, call by call (0 once they run out)
    PendrivePreparation::Deps deps(const QString &workDir)
    {
        PendrivePreparation::Deps d;
        // The parameters are " /s: " plus a file name, so dropping the first five characters of "
        // /s: DiskPartRest1.txt" leaves the name to open.
        d.executeAndWait = [this, workDir](const QString &file, const QString &params, const QString &dir) {
            // the script is in place when diskpart starts
            const QString script = params.mid(QStringLiteral(" /s: ").size());
            // The boot-code call has no script: cutting five characters from its parameters leaves
            // a text that names no file, so the open fails and the event ends in "?".
            QFile f(QDir(dir).filePath(script));
            // The temporary path differs on each run, so it is recorded as "workdir"; any other
            // folder would show up as itself. All four texts go into a single arg() call, which
            // does not expand a percent sign found inside one of them.
            events << QStringLiteral("run %1|%2|%3|%4")
                          .arg(file, params, dir == workDir ? QStringLiteral("workdir") : dir,
                              f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("?"));
            // Codes are used up from the front: {0, 0, 4} lets two scripts pass and fails the
            // third.
            return codes.isEmpty() ? quint32(0) : codes.takeFirst();
        };
        // Only noted, not waited for. The full sequence asks for three pauses of 15 seconds and
        // one of 5, which would otherwise cost 50 seconds per row.
        d.pause = [this](int ms) { events << QStringLiteral("pause %1").arg(ms); };
        d.setLabel = [this](const QString &root, const QString &label) {
            events << QStringLiteral("label %1 %2").arg(root, label);
            return true;
        };
        return d;
    }
};
} // namespace

void TestPendrivePreparation::scriptTexts_data()
{
    // In these rows the create line varies with fixed and the format line with ntfs; the other
    // lines are the same for each model.
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("ntfs");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("format");
    // QTest stores plain literals as QString, which is why they fit these columns. The blank
    // before FORMAT is part of the script text and is compared too.
    QTest::newRow("whole drive, FAT32") << false << false << "CREATE PARTITION PRIMARY"
                                        << " FORMAT FS=FAT32 QUICK";
    QTest::newRow("fixed partition model") << true << false << "CREATE PARTITION PRIMARY SIZE=6600"
                                           << " FORMAT FS=FAT32 QUICK";
    QTest::newRow("NTFS model") << false << true << "CREATE PARTITION PRIMARY"
                                << " FORMAT FS=NTFS QUICK";
}

void TestPendrivePreparation::scriptTexts()
{
    QFETCH(bool, fixed);
    QFETCH(bool, ntfs);
    QFETCH(QString, create);
    QFETCH(QString, format);
    const auto scripts = DiskPartScripts::build(QStringLiteral("E"), fixed, ntfs);
    // A failed QCOMPARE leaves the function, so the indexing below is not reached with a shorter
    // list.
    QCOMPARE(scripts.size(), 4);
    QCOMPARE(scripts[0].fileName, QStringLiteral("DiskPartRest1.txt"));
    // Lines end in CR LF, the last one included.
    QCOMPARE(DiskPartScripts::fileBytes(scripts[0]), QByteArray("SELECT VOLUME E\r\nCLEAN\r\n"));
    QCOMPARE(scripts[1].lines, (QStringList{QStringLiteral("SELECT VOLUME E"), create}));
    // The order matters: the volume is selected first, since the later commands act on the
    // selection, and the letter is assigned last, after the format and the rescans.
    QCOMPARE(scripts[2].lines,
        (QStringList{QStringLiteral("SELECT VOLUME E"), format, QStringLiteral("RESCAN"), QStringLiteral("RESCAN"),
            QStringLiteral("RESCAN"), QStringLiteral("ACTIVE"), QStringLiteral("ASSIGN LETTER E")}));
    QCOMPARE(DiskPartScripts::fileBytes(scripts[3]), QByteArray("SELECT VOLUME E\r\nASSIGN LETTER E\r\n"));
    QCOMPARE(scripts[3].fileName, QStringLiteral("DiskPartRest4.txt"));
    // The leading blank belongs to the parameters; the fake in Calls counts on this exact prefix.
    QCOMPARE(scripts[2].parameters(), QStringLiteral(" /s: DiskPartRest3.txt"));
}

void TestPendrivePreparation::runsEachScriptThenLabelsAndPauses_data()
{
    // The burn mode decides whether the boot-sector step is taken; the four scripts, their pauses
    // and the label are the same in both rows.
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<bool>("bootSectorNoted");
    QTest::newRow("Windows 10 media") << 5 << true;
    QTest::newRow("TV-box media, no boot sector") << 10 << false;
}

void TestPendrivePreparation::runsEachScriptThenLabelsAndPauses()
{
    QFETCH(int, burnMode);
    QFETCH(bool, bootSectorNoted);
    QTemporaryDir work;
    // an older script of the same name is replaced
    QFile old(work.filePath(QStringLiteral("DiskPartRest1.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old text names volume Z, so if it survived, the first event would show Z where e is
    // expected.
    old.write("SELECT VOLUME Z\r\nCLEAN\r\n");
    // Closing flushes the old text to disk before the preparation writes its own.
    old.close();
    PendrivePreparation::Input in;
    in.drive = QStringLiteral("e:"); // typed in lower case: used as typed
    in.letter = QStringLiteral("e");
    in.burnMode = burnMode;
    in.workDir = work.path();
    in.execPath = work.path() + QLatin1Char('/');
    // The four zeros go to the scripts. The 4 is taken only where a fifth call is made, in mode 5
    // outside Windows; otherwise it stays in the queue.
    Calls c;
    // the boot code failing does not stop the media, as the boot-sector tool's code does not
    c.codes = {0, 0, 0, 0, 4};
    const auto r = PendrivePreparation::run(in, c.deps(work.path()));
    QVERIFY(r.ok);
    // The root comes from the same function the preparation offers, so the test shows where the
    // label and boot code go without fixing how a root is spelled on each platform.
    const QString root = PendrivePreparation::rootOf(QStringLiteral("e:"));
    // The label comes after the last pause, once the volume has been formatted and given its
    // letter.
    QStringList expected{QStringLiteral("run diskpart.exe| /s: DiskPartRest1.txt|workdir|SELECT VOLUME e\r\nCLEAN\r\n"),
        QStringLiteral("pause 15000"),
        QStringLiteral(
            "run diskpart.exe| /s: DiskPartRest2.txt|workdir|SELECT VOLUME e\r\nCREATE PARTITION PRIMARY\r\n"),
        QStringLiteral("pause 15000"),
        QStringLiteral("run diskpart.exe| /s: DiskPartRest3.txt|workdir|SELECT VOLUME e\r\n FORMAT FS=FAT32 "
                       "QUICK\r\nRESCAN\r\nRESCAN\r\nRESCAN\r\nACTIVE\r\nASSIGN LETTER e\r\n"),
        QStringLiteral("pause 15000"),
        QStringLiteral("run diskpart.exe| /s: DiskPartRest4.txt|workdir|SELECT VOLUME e\r\nASSIGN LETTER e\r\n"),
        QStringLiteral("pause 5000"), QStringLiteral("label ") + root + QStringLiteral(" WINPE")};
#ifndef Q_OS_WIN
    // legacy boot code through the diskpart work-alike, for Windows 10 media only
    if (burnMode == 5)
        expected << QStringLiteral("run diskpart.exe| /bootcode: \"%1\"|workdir|?").arg(root);
#endif
    // List equality covers the length too, so one extra or missing call fails the row.
    QCOMPARE(c.events, expected);
    // the boot-sector step is logged for Windows 10 media only
    bool noted = false;
    // Once a line matches, noted stays true; the rest of the log's wording is left free.
    for (const QString &line : r.log)
        noted = noted || line.contains(QStringLiteral("setor de boot"));
    QCOMPARE(noted, bootSectorNoted);
    // The flag picks the 64-bit or 32-bit tool, and the drive is passed on with its colon.
    const auto boot = PendrivePreparation::bootSectorCommand(QStringLiteral("/p/"), true, QStringLiteral("E:"));
    QCOMPARE(boot.first, QStringLiteral("/p/Bt64bits.exe"));
    QCOMPARE(boot.second, QStringLiteral("/nt60 E: /force"));
    QCOMPARE(PendrivePreparation::bootSectorCommand(QStringLiteral("/p/"), false, QStringLiteral("E:")).first,
        QStringLiteral("/p/Bt32bits.exe"));
}

// Shows that each script is written just before its own run, not all at the start: the first two
// have already run when the third cannot be written. A folder in the file's place blocks the write
// whatever rights the user has.
void TestPendrivePreparation::unwritableScriptStopsBeforeDiskpart()
{
    QTemporaryDir work;
    // a folder where the third script should be: it cannot be written
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("DiskPartRest3.txt")));
    PendrivePreparation::Input in;
    in.drive = QStringLiteral("E:");
    in.letter = QStringLiteral("E");
    // Mode 5 would also bring the boot-code call outside Windows, so the count of events below
    // catches that step being reached.
    in.burnMode = 5;
    in.workDir = work.path();
    Calls c;
    const auto r = PendrivePreparation::run(in, c.deps(work.path()));
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("DiskPartRest3.txt")));
    // That is run, pause, run, pause.
    QCOMPARE(c.events.size(), 4); // scripts 1 and 2 and their pauses; nothing after
    for (const QString &e : c.events)
        QVERIFY(!e.contains(QStringLiteral("DiskPartRest3")) && !e.startsWith(QStringLiteral("label")));
}

void TestPendrivePreparation::failedScriptStopsThePreparation_data()
{
    // The last code of each row is the failing one, and runs is its position in the queue, since a
    // failure must end the sequence.
    QTest::addColumn<QList<quint32>>("codes");
    QTest::addColumn<int>("runs");
    QTest::newRow("first script refused") << QList<quint32>{2} << 1;
    QTest::newRow("format failed") << QList<quint32>{0, 0, 4} << 3;
    // A code meaning that diskpart could not be started is treated like a failure reported by
    // diskpart itself.
    QTest::newRow("diskpart not found") << QList<quint32>{999} << 1;
}

void TestPendrivePreparation::failedScriptStopsThePreparation()
{
    QFETCH(QList<quint32>, codes);
    QFETCH(int, runs);
    QTemporaryDir work;
    PendrivePreparation::Input in;
    in.drive = QStringLiteral("E:");
    in.letter = QStringLiteral("E");
    in.burnMode = 10;
    in.workDir = work.path();
    Calls c;
    // The fake consumes its own copy, so codes is still whole when the log is checked at the end.
    c.codes = codes;
    const auto r = PendrivePreparation::run(in, c.deps(work.path()));
    QVERIFY(!r.ok);
    // The user sees the same text as when no suitable drive is found; the exit code appears only
    // in the log.
    QCOMPARE(r.message, PendriveDetection::Texts::Minimo8gb);
    // the failed script is the last thing done: no pause, no further script, no label
    QStringList ran;
    for (const QString &e : c.events)
        if (e.startsWith(QStringLiteral("run ")))
            ran << e;
    QCOMPARE(ran.size(), runs);
    // The count above is at least 1 in each row, so there is a last event to look at.
    QVERIFY(c.events.last().startsWith(QStringLiteral("run ")));
    QVERIFY(r.log.last().contains(QString::number(codes.last())));
}

void TestPendrivePreparation::fat32WheneverEveryFileFits_data()
{
    QTest::addColumn<bool>("ntfsModel");
    QTest::addColumn<QString>("largeName");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("ntfs");
    QTest::addColumn<QStringList>("split");
    // The largest size that still fits: this value stays unsplit, and one byte more tips the
    // choice.
    const qint64 fat32Largest = MediaFileSystem::kFat32LargestFile;
    const QString wim = QStringLiteral("sources/install.wim");
    QTest::newRow("FAT32 model") << false << wim << fat32Largest << true << false << QStringList();
    QTest::newRow("NTFS model, every file fits FAT32") << true << wim << fat32Largest << true << false << QStringList();
    // the Windows image over 4 GiB is split into parts, and the volume stays FAT32
    QTest::newRow("NTFS model, install.wim over 4 GiB")
        << true << wim << fat32Largest + 1 << true << false << QStringList{wim};
    // The image is recognised whatever its letter case, and the split list keeps the package's own
    // spelling.
    QTest::newRow("FAT32 model, INSTALL.WIM over 4 GiB")
        << false << QStringLiteral("SOURCES/INSTALL.WIM") << fat32Largest + 1 << true << false
        << QStringList{QStringLiteral("SOURCES/INSTALL.WIM")};
    // another file over 4 GiB: the model's choice stands
    QTest::newRow("NTFS model, another file over 4 GiB")
        << true << QStringLiteral("sources/install.esd") << fat32Largest + 1 << true << true << QStringList();
    // Only install.wim is split. A large boot.wim is left whole, and does not turn a FAT32 model
    // into NTFS.
    QTest::newRow("FAT32 model, another file over 4 GiB")
        << false << QStringLiteral("sources/boot.wim") << fat32Largest + 1 << true << false << QStringList();
    // With listed false the entries are not relied on: a size of 1 would fit FAT32, yet the
    // model's NTFS is kept.
    QTest::newRow("NTFS model, package not readable") << true << wim << qint64(1) << false << true << QStringList();
}

void TestPendrivePreparation::fat32WheneverEveryFileFits()
{
    QFETCH(bool, ntfsModel);
    QFETCH(QString, largeName);
    QFETCH(qint64, largest);
    QFETCH(bool, listed);
    QFETCH(bool, ntfs);
    QFETCH(QStringList, split);
    // The folder entry and the small setup.exe surround the file under test and must not change
    // the outcome.
    const QList<Archive::Entry> entries{
        {QStringLiteral("sources"), 0, true}, {largeName, largest, false}, {QStringLiteral("setup.exe"), 1000, false}};
    // Both functions must give the same answer for the same input, as callers may use either.
    QCOMPARE(MediaFileSystem::useNtfs(ntfsModel, entries, listed), ntfs);
    const MediaFileSystem::Layout l = MediaFileSystem::layout(ntfsModel, entries, listed);
    QCOMPARE(l.ntfs, ntfs);
    QCOMPARE(l.splitImages, split);
    // the limit is the volume's: a smaller one splits a smaller image
    const QList<Archive::Entry> small{
        {QStringLiteral("sources/install.wim"), 5000, false}, {QStringLiteral("setup.exe"), 4000, false}};
    // With a limit of 4096, the 5000-byte image is over it and is split, while setup.exe at 4000
    // fits.
    QCOMPARE(MediaFileSystem::layout(true, small, true, 4096).splitImages,
        QStringList{QStringLiteral("sources/install.wim")});
    // A file exactly as large as the limit still fits, so nothing is split at 5000.
    QVERIFY(MediaFileSystem::layout(true, small, true, 5000).splitImages.isEmpty());
}

// No window is needed, so a QCoreApplication is enough. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPendrivePreparation)
#include "tst_pendrivepreparation.moc"
