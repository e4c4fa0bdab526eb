/*
 * Feeds made-up disk rows to the removable-drive searches and checks which drives are accepted,
 * what the user is asked and what gets offered for erasing. Rows built by drive() are served by
 * FakeWmi; the search sorts them into usable and damaged, and the results reach Recorder, which
 * plays the user interface. When a work folder is given, the offer also goes to a file there. That
 * file outlives a search, so some tests run several searches over one folder to see that no older
 * offer remains.
 */
#include "media/DriveSearch.h"
#include "media/PendriveDetection.h"
#include "support/FakeWmi.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The removable-drive search and the four checks built on it.
class TestPendriveSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thresholds_data();
    void thresholds();
    void walkSkipsNullNamesAndListsDamagedInOrder();
    void win10Search_data();
    void win10Search();
    void telasSearchSetsOnly017();
    void offerFileNamesTheDisks();
    void offerFileIsRewrittenOrRemovedAtEachSearch();
    void unwrittenOfferStopsTheFlow();
    void drivesAsAPersonKnowsThem_data();
    void drivesAsAPersonKnowsThem();
    void onlyAnOfferedDriveIsChosen();
};

namespace {
// A double, so that fractional sizes such as 7.45 can be multiplied before the cut to whole bytes.
constexpr double kGiB = 1073741824.0;

// Builds one row as the query would return it. The file system is a QVariant so that a missing
// value can be told from an empty text. DriveType 2 is a removable disk, and the size is decimal
// text, as WMI hands over 64-bit numbers: 7.45 becomes "7999376588". The identity is derived from
// the name, so the offer file's content can be predicted.
WmiRow drive(const QString &name, const QVariant &fs, double gib)
{
    return WmiRow{{QStringLiteral("Name"), name}, {QStringLiteral("FileSystem"), fs}, {QStringLiteral("DriveType"), 2},
        {QStringLiteral("Size"), QString::number(qint64(gib * kGiB))},
        {QStringLiteral("DiskIdentity"), QStringLiteral("id-") + name},
        {QStringLiteral("DiskDevice"), QStringLiteral("/dev/x")}};
}

// Keeps what the search told its surroundings. The callbacks hold this object's address and the
// FakeWmi's, so both must outlive the search.
struct Recorder {
    QStringList messages;
    QStringList combo;
    QStringList protocol;
    QStringList telemetry;
    bool answer = false;
    int comboFills = 0;
    PendriveDetection::Deps deps(FakeWmi &wmi, const QString &workDir = {})
    {
        PendriveDetection::Deps d;
        d.wmi = &wmi;
        // A plain notice returns false whatever answer says; only a yes/no question can be
        // accepted.
        d.msgPadrao = [this](const QString &t, bool yesNo) {
            messages << t;
            return yesNo && answer;
        };
        // Each call adds two entries, so one protocol change reads as "00", "005" in the list.
        d.setProtocolo = [this](const QString &s, const QString &c) { protocol << s << c; };
        // The three telemetry callbacks share one list, with a prefix each, so their order
        // relative to one another can be compared.
        d.setUltimaAcao = [this](const QString &a) { telemetry << QStringLiteral("acao:") + a; };
        d.setStatus = [this](const QString &s) { telemetry << QStringLiteral("status:") + s; };
        d.setLog = [this](const QString &l) { telemetry << QStringLiteral("log:") + l; };
        // The list is emptied first and holds just the latest fill; the counter tells a fill with
        // no drives from no fill at all.
        d.fillCombo = [this](const QList<DriveOffer::Drive> &drives) {
            combo.clear();
            for (const DriveOffer::Drive &drive : drives)
                combo << drive.name;
            ++comboFills;
        };
        d.workDir = workDir;
        return d;
    }
};
} // namespace

void TestPendriveSearch::thresholds_data()
{
    // Three limits are exercised. The Windows 10 search starts at 5 GiB and the display-media
    // search at 2; the large-drive check changes somewhere between 12.9 and 14.9, which these rows
    // do not narrow further.
    QTest::addColumn<double>("gib");
    QTest::addColumn<bool>("win10"); // DetectaPendriveWin10 and DetectaPendriver816gb
    QTest::addColumn<bool>("large"); // IsUsb16gbPlus
    QTest::addColumn<bool>("telas");
    // Makers count in powers of ten, so a drive sold as 8 GB holds only about 7.45 GiB and must
    // still pass the 8 GB check.
    QTest::newRow("nominal 8 GB, 7.45 GiB") << 7.45 << true << false << true;
    QTest::newRow("nominal 4 GB, 3.7 GiB") << 3.7 << false << false << true;
    QTest::newRow("exactly 5 GiB") << 5.0 << true << false << true;
    // Rounding to the nearest GiB would make this 5 and let the drive in; it has to stay out.
    QTest::newRow("4.99 GiB") << 4.99 << false << false << true;
    QTest::newRow("nominal 16 GB, 14.9 GiB") << 14.9 << true << true << true;
    QTest::newRow("12.9 GiB") << 12.9 << true << false << true;
    QTest::newRow("1.9 GiB") << 1.9 << false << false << false;
    QTest::newRow("2.0 GiB") << 2.0 << false << false << true;
}

void TestPendriveSearch::thresholds()
{
    QFETCH(double, gib);
    QFETCH(bool, win10);
    QFETCH(bool, large);
    QFETCH(bool, telas);
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"), {drive(QStringLiteral("E:"), QStringLiteral("FAT32"), gib)});
    QCOMPARE(PendriveDetection::DetectaPendriver816gb(wmi), win10);
    QCOMPARE(PendriveDetection::IsUsb16gbPlus(wmi), large);
    // Each search gets its own recorder, so nothing the first one noted can mix with the second.
    Recorder r;
    QCOMPARE(PendriveDetection::DetectaPendriveWin10(r.deps(wmi)), win10);
    Recorder t;
    QCOMPARE(PendriveDetection::DetectaPendriveTelas(t.deps(wmi)), telas);
    // Looks at the latest query only, the one made by the display-media search.
    QCOMPARE(wmi.queries.last(), DriveSearch::kQuery);
}

void TestPendriveSearch::walkSkipsNullNamesAndListsDamagedInOrder()
{
    // The first row has no name and is passed over despite its 30 GiB. F: has no file system value
    // and H: an empty one, so both count as damaged. I: is readable but too small, and lands in
    // neither list.
    const QList<WmiRow> rows{WmiRow{{QStringLiteral("FileSystem"), QStringLiteral("FAT32")},
                                 {QStringLiteral("Size"), QString::number(qint64(30 * kGiB))}},
        drive(QStringLiteral("F:"), QVariant(), 8), drive(QStringLiteral("G:"), QStringLiteral("NTFS"), 8),
        drive(QStringLiteral("H:"), QString(), 8), drive(QStringLiteral("I:"), QStringLiteral("FAT32"), 3)};
    const DriveSearch::Found f = DriveSearch::fromRows(rows, DriveSearch::kWin10MinimumGiB);
    QCOMPARE(f.media, QStringList{QStringLiteral("G:")});
    QCOMPARE(f.damaged, (QStringList{QStringLiteral("F:"), QStringLiteral("H:")}));
    QVERIFY(f.sawDamaged);
    // 8000000000 divided by 1073741824 is about 7.45, cut down to 7.
    QCOMPARE(DriveSearch::wholeGiB(QStringLiteral("8000000000")), 7);
    // A missing size counts as zero, so such a drive cannot reach a positive minimum.
    QCOMPARE(DriveSearch::wholeGiB(QVariant()), 0);
}

void TestPendriveSearch::win10Search_data()
{
    QTest::addColumn<QList<WmiRow>>("rows");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("combo");
    QTest::addColumn<QStringList>("protocol");
    using namespace PendriveDetection::Texts;
    const WmiRow damaged = drive(QStringLiteral("E:"), QVariant(), 8);
    const WmiRow good = drive(QStringLiteral("F:"), QStringLiteral("FAT32"), 7.45);
    const WmiRow other = drive(QStringLiteral("G:"), QStringLiteral("NTFS"), 14.9);
    // The damaged drive enters the combo only because the user agreed to recover it.
    QTest::newRow("damaged alone, recover yes") << QList<WmiRow>{damaged} << true << true << QStringList{Recuperar}
                                                << QStringList{QStringLiteral("E:")} << QStringList{};
    // Refusing leads to the same end as finding nothing: the minimum-size message and protocol
    // 005.
    QTest::newRow("damaged alone, recover no")
        << QList<WmiRow>{damaged} << false << false << QStringList{Recuperar, Minimo8gb} << QStringList{}
        << QStringList{QStringLiteral("00"), QStringLiteral("005")};
    // One usable drive is enough to suppress the question. The prepared yes is never asked for,
    // and the damaged drive is not listed.
    QTest::newRow("damaged beside a good one, no question")
        << QList<WmiRow>{damaged, good} << true << true << QStringList{} << QStringList{QStringLiteral("F:")}
        << QStringList{};
    // The warning does not stop the search, which still succeeds. G: stays ahead of F: because the
    // drives are not sorted.
    QTest::newRow("two drives warned, listed in query order")
        << QList<WmiRow>{other, good} << false << true << QStringList{VariasUnidades}
        << QStringList{QStringLiteral("G:"), QStringLiteral("F:")} << QStringList{};
    // Without a damaged drive there is nothing to recover, so the prepared yes changes nothing.
    QTest::newRow("nothing") << QList<WmiRow>{} << true << false << QStringList{Minimo8gb} << QStringList{}
                             << QStringList{QStringLiteral("00"), QStringLiteral("005")};
}

void TestPendriveSearch::win10Search()
{
    // Only the inputs are fetched here; QTEST looks up the expected columns by name.
    QFETCH(QList<WmiRow>, rows);
    QFETCH(bool, answer);
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"), rows);
    Recorder r;
    r.answer = answer;
    QTEST(PendriveDetection::DetectaPendriveWin10(r.deps(wmi)), "result");
    QTEST(r.messages, "messages");
    QTEST(r.combo, "combo");
    QTEST(r.protocol, "protocol");
    // telemetry comes before the search
    QCOMPARE(r.telemetry.mid(0, 3),
        (QStringList{QStringLiteral("acao:Atualização Windows 10"), QStringLiteral("status:Atualização Windows 10"),
            QStringLiteral("log:Detectando Pendrive para recuperacao windows")}));
}

void TestPendriveSearch::telasSearchSetsOnly017()
{
    FakeWmi wmi;
    // Neither drive qualifies: one is damaged and the other is under 2 GiB. The prepared yes would
    // show up in the result if this search asked about recovery.
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"),
        {drive(QStringLiteral("E:"), QVariant(), 8), drive(QStringLiteral("F:"), QStringLiteral("FAT32"), 1.9)});
    Recorder r;
    r.answer = true;
    QVERIFY(!PendriveDetection::DetectaPendriveTelas(r.deps(wmi)));
    QCOMPARE(r.protocol, (QStringList{QStringLiteral("00"), QStringLiteral("017")}));
    QVERIFY(r.messages.isEmpty());
    QVERIFY(r.telemetry.isEmpty());
    // The combo is left as it was, not refilled with an empty list.
    QCOMPARE(r.comboFills, 0);

    // One drive sits exactly on the 2 GiB limit, and both are too small for the Windows 10 search.
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"),
        {drive(QStringLiteral("E:"), QStringLiteral("FAT32"), 2),
            drive(QStringLiteral("F:"), QStringLiteral("FAT32"), 4)});
    Recorder two;
    QVERIFY(PendriveDetection::DetectaPendriveTelas(two.deps(wmi)));
    QCOMPARE(two.combo, (QStringList{QStringLiteral("E:"), QStringLiteral("F:")}));
    QVERIFY(two.messages.isEmpty()); // no several-drives warning here
}

// Shows the file's form: one line per drive, with name, identity and device separated by tabs,
// which lets a name contain a blank. The 2 GiB drive is below the Windows 10 limit, so it must not
// appear.
void TestPendriveSearch::offerFileNamesTheDisks()
{
    QTemporaryDir dir;
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"),
        {drive(QStringLiteral("/media/a b"), QStringLiteral("FAT32"), 8),
            drive(QStringLiteral("/media/c"), QStringLiteral("FAT32"), 2)});
    Recorder r;
    QVERIFY(PendriveDetection::DetectaPendriveWin10(r.deps(wmi, dir.path())));
    QFile f(dir.filePath(PendriveDetection::kOfferFile));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // only what was offered for erasing
    QCOMPARE(f.readAll(), QByteArray("/media/a b\tid-/media/a b\t/dev/x\n"));
}

void TestPendriveSearch::offerFileIsRewrittenOrRemovedAtEachSearch()
{
    QTemporaryDir dir;
    const QString offer = dir.filePath(PendriveDetection::kOfferFile);
    // The file closes when the lambda ends, so the old line is on disk before the search starts. A
    // QVERIFY in here leaves only the lambda, though it still marks the test as failed.
    auto plantOlderOffer = [&offer] {
        QFile f(offer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This drive is in none of the rows served below, so any trace of it must come from the
        // old file.
        f.write("/media/velho\tsdz:1:OLD\t/dev/sdz\n");
    };
    FakeWmi wmi;
    // no drive now: the older offer goes
    plantOlderOffer();
    // No rows have been set yet, so the search finds no drive.
    Recorder none;
    QVERIFY(!PendriveDetection::DetectaPendriveWin10(none.deps(wmi, dir.path())));
    QVERIFY(!QFile::exists(offer));
    // display media erase nothing: their search leaves no offer behind
    plantOlderOffer();
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"), {drive(QStringLiteral("/media/c"), QStringLiteral("FAT32"), 8)});
    Recorder telas;
    QVERIFY(PendriveDetection::DetectaPendriveTelas(telas.deps(wmi, dir.path())));
    QVERIFY(!QFile::exists(offer));
    // Reading the names when there is no offer file gives an empty list.
    QVERIFY(PendriveDetection::offeredNames(dir.path()).isEmpty());
    // a new search replaces it whole
    plantOlderOffer();
    Recorder win10;
    QVERIFY(PendriveDetection::DetectaPendriveWin10(win10.deps(wmi, dir.path())));
    // Had the new offer been appended, the old name would be listed here as well.
    QCOMPARE(PendriveDetection::offeredNames(dir.path()), QStringList{QStringLiteral("/media/c")});
}

// A suitable drive is present, yet the search must report failure when its offer cannot be
// recorded. Filling the combo anyway would let the user pick a drive that no offer file names.
void TestPendriveSearch::unwrittenOfferStopsTheFlow()
{
    QTemporaryDir dir;
    // a folder where the offer file should be: it cannot be written
    QVERIFY(QDir(dir.path()).mkdir(PendriveDetection::kOfferFile));
    FakeWmi wmi;
    wmi.setRows(QStringLiteral("Win32_LogicalDisk"), {drive(QStringLiteral("/media/c"), QStringLiteral("FAT32"), 8)});
    Recorder r;
    QVERIFY(!PendriveDetection::DetectaPendriveWin10(r.deps(wmi, dir.path())));
    QCOMPARE(r.comboFills, 0);
    QCOMPARE(r.messages.size(), 1);
    QVERIFY(r.messages[0].contains(PendriveDetection::kOfferFile));
    // The same protocol code as when no drive is found.
    QCOMPARE(r.protocol, (QStringList{QStringLiteral("00"), QStringLiteral("005")}));
}

void TestPendriveSearch::drivesAsAPersonKnowsThem_data()
{
    QTest::addColumn<WmiRow>("row");
    QTest::addColumn<QString>("text");
    // The size of zero is a placeholder, replaced by the exact byte count on the next line.
    WmiRow full = drive(QStringLiteral("/media/u/PENDRIVE"), QStringLiteral("FAT32"), 0);
    // Shown in powers of ten with a decimal comma: 8004304896 bytes are 8,0 GB, not 7.45 GiB.
    full.set(QStringLiteral("Size"), QStringLiteral("8004304896"));
    full.set(QStringLiteral("VolumeName"), QStringLiteral("PENDRIVE"));
    // The two blanks in the model are reduced to one in the text.
    full.set(QStringLiteral("DiskModel"), QStringLiteral("SanDisk  Cruzer Blade"));
    // The volume's own device is shown when known, ahead of the /dev/x that drive() puts in
    // DiskDevice.
    full.set(QStringLiteral("VolumeDevice"), QStringLiteral("/dev/sdb1"));
    QTest::newRow("label, size, maker and model, device")
        << full << "PENDRIVE – 8,0 GB – SanDisk Cruzer Blade – /dev/sdb1";
    // With no VolumeDevice, the text shows the row's name and not DiskDevice.
    WmiRow bare = drive(QStringLiteral("/dev/sdc"), QVariant(), 0);
    bare.set(QStringLiteral("Size"), QStringLiteral("15518924800"));
    QTest::newRow("no label, no model: the device's name") << bare << "Pendrive sem nome – 15,5 GB – /dev/sdc";
    // Below a thousand million bytes the unit changes to MB and the decimal is dropped: 512000000
    // gives 512 MB.
    WmiRow small = bare;
    small.set(QStringLiteral("Size"), QStringLiteral("512000000"));
    QTest::newRow("under a gigabyte") << small << "Pendrive sem nome – 512 MB – /dev/sdc";
}

void TestPendriveSearch::drivesAsAPersonKnowsThem()
{
    QFETCH(WmiRow, row);
    QTEST(DriveOffer::describe(row), "text");
    // the drive confirmation of this system lists them so
    const QList<DriveOffer::Drive> offered = DriveOffer::fromRows({row});
    // Rows without a file system are turned into offers too, so filtering has to happen before
    // this step.
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered[0].name, row.value(QStringLiteral("Name")).toString());
    QTEST(offered[0].description, "text");
}

// A drive may be chosen only if its name equals an offered one exactly. A near match could send
// the erasing to another disk, so an empty name, the root, another letter case and a parent folder
// are all refused.
void TestPendriveSearch::onlyAnOfferedDriveIsChosen()
{
    const QList<DriveOffer::Drive> offered{{QStringLiteral("/media/u/PENDRIVE"), QStringLiteral("PENDRIVE")}};
    QVERIFY(DriveOffer::isOffered(offered, QStringLiteral("/media/u/PENDRIVE")));
    QVERIFY(!DriveOffer::isOffered(offered, QString()));
    QVERIFY(!DriveOffer::isOffered(offered, QStringLiteral("/")));
    QVERIFY(!DriveOffer::isOffered(offered, QStringLiteral("/media/u/pendrive")));
    QVERIFY(!DriveOffer::isOffered(offered, QStringLiteral("/media/u")));
    // With nothing offered, even a plausible name is refused.
    QVERIFY(!DriveOffer::isOffered({}, QStringLiteral("/media/u/PENDRIVE")));
}

QTEST_GUILESS_MAIN(TestPendriveSearch)
#include "tst_pendrivesearch.moc"
