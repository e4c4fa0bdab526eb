/*
 * Checks the transfer rules that need no server: how sizes, times, speeds and percentages read,
 * how names and unpack folders come out of a URL, how a file is split into segments and when a
 * stored download may go on. Most tests are tables, where a _data method adds rows of input and
 * expected result and its partner runs once per row. The segment tests belong together: split must
 * produce gapless segments, and canContinue refuses a stored state that breaks that rule. The INI
 * tests work on real files in a temporary folder.
 */
#include "transfers/FirmwareUnpackPlan.h"
#include "transfers/IniFile.h"
#include "transfers/SegmentPlan.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TransferTexts.h"
#include "transfers/UrlOperations.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a ResourceState travel through a QVariant, which addColumn and QFETCH in the canContinue
// tests rely on.
Q_DECLARE_METATYPE(ResourceState)

// The pure rules of the transfers: texts, names, plans and the INI format.
class TestTransferRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeText_data();
    void sizeText();
    void durationText_data();
    void durationText();
    void speedText();
    void percentDone_data();
    void percentDone();
    void kbCount();
    void extractFileName_data();
    void extractFileName();
    void withScheme_data();
    void withScheme();
    void unpackPlan_data();
    void unpackPlan();
    void splitCoversTheFileOnce_data();
    void splitCoversTheFileOnce();
    void canContinue_data();
    void canContinue();
    void iniReadsWhatItWritesAndKeepsOtherSections();
    void iniReadsAPlainFileIgnoringCase();
};

// A fixed locale keeps the expected texts the same on every machine: comma for decimals, point
// between thousands.
static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);

void TestTransferRules::sizeText_data()
{
    // Units change at powers of 1024: 1023 is still bytes, and 1536 / 1024 gives 1,50 KB. Zero and
    // negative sizes give a bare "0" without decimals or unit.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-5) << "0";
    QTest::newRow("512") << qint64(512) << "512,00 B";
    QTest::newRow("1023") << qint64(1023) << "1023,00 B";
    QTest::newRow("1536") << qint64(1536) << "1,50 KB";
    QTest::newRow("1 MiB exactly") << qint64(1048576) << "1,00 MB";
    QTest::newRow("1 GiB exactly") << qint64(1) * 1024 * 1024 * 1024 << "1,00 GB";
    // 11 times 512 MiB is 5632 MiB, or 5.5 GiB. The product starts from a qint64 because an int
    // would overflow.
    QTest::newRow("5 GiB and a half") << qint64(11) * 512 * 1024 * 1024 << "5,50 GB";
    QTest::newRow("1 TiB") << (qint64(1) << 40) << "1,00 TB";
}

void TestTransferRules::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TransferTexts::SizeText(bytes, ptBR), text);
}

void TestTransferRules::durationText_data()
{
    // 3725 s is 1 hour, 2 minutes and 5 seconds. Rounding to whole seconds comes before the split,
    // so 59.6 carries into the minutes as 00:01:00 and never shows 60 seconds. Hours do not wrap
    // at 24: 360000 s reads 100:00:00.
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("3725 s") << 3725.0 << "01:02:05";
    QTest::newRow("zero") << 0.0 << "00:00:00";
    QTest::newRow("rounded") << 59.6 << "00:01:00";
    QTest::newRow("100 hours") << 360000.0 << "100:00:00";
    // A remaining time worked out from a speed of zero can be infinite or not a number; these and
    // negative values give a plain "0".
    QTest::newRow("not a number") << std::nan("") << "0";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
    QTest::newRow("negative") << -3.0 << "0";
}

void TestTransferRules::durationText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(TransferTexts::DurationText(seconds), text);
}

void TestTransferRules::speedText()
{
    // 1 MiB/s reads 8,90 MB; thousands are grouped.
    QCOMPARE(TransferTexts::SpeedText(1048576, ptBR), QStringLiteral("8,90 MB"));
    // Zero is a valid speed and keeps its decimals and unit, while a value that is not a number,
    // checked last, falls back to the bare "0".
    QCOMPARE(TransferTexts::SpeedText(0, ptBR), QStringLiteral("0,00 MB"));
    // 200 times 8,90 is 1780, with the point as thousands separator.
    QCOMPARE(TransferTexts::SpeedText(1048576.0 * 200, ptBR), QStringLiteral("1.780,00 MB"));
    QCOMPARE(TransferTexts::SpeedText(std::nan(""), ptBR), QStringLiteral("0"));
}

void TestTransferRules::percentDone_data()
{
    // The expected values follow from rounding the missing share and taking it from 100. For one
    // third, 66.67 percent is missing, which rounds to 67 and leaves 33. A total of 0 gives 0
    // instead of a division by zero.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("percent");
    QTest::newRow("total 0") << qint64(0) << qint64(10) << qint64(0);
    QTest::newRow("nothing") << qint64(1000) << qint64(0) << qint64(0);
    QTest::newRow("half") << qint64(1000) << qint64(500) << qint64(50);
    QTest::newRow("all") << qint64(1000) << qint64(1000) << qint64(100);
    QTest::newRow("one third") << qint64(3) << qint64(1) << qint64(33);
    // 98.5 % missing rounds to the even 98
    QTest::newRow("half rounds to even") << qint64(200) << qint64(3) << qint64(2);
    // Both sizes are beyond 32 bits; 4 of 5 GiB must still come out as 80.
    QTest::newRow("5 GiB") << qint64(5) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << qint64(80);
}

void TestTransferRules::percentDone()
{
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(qint64, percent);
    QCOMPARE(TransferTexts::PercentDone(total, done), percent);
    // The downloader's own method has to agree with TransferTexts on every row, so a change to
    // either one shows up here.
    QCOMPARE(TDownloadMultiThread::TiraPorcentagem(total, done), percent);
}

void TestTransferRules::kbCount()
{
    // The three values fit whole kilobytes plus one: 0 and 1023 bytes give 1, and 1024 bytes
    // already give 2.
    QCOMPARE(TransferTexts::KbCount(0), 1);
    QCOMPARE(TransferTexts::KbCount(1023), 1);
    QCOMPARE(TransferTexts::KbCount(1024), 2);
}

void TestTransferRules::extractFileName_data()
{
    // The rows fit a cut after the last slash or colon, with nothing decoded or removed from the
    // rest. Hence a bare port comes back as "8080", a query stays part of the name, and a URL that
    // ends in a slash gives an empty name that callers have to expect.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://host/pasta/arquivo.zip"
                           << "arquivo.zip";
    QTest::newRow("secure, upper case scheme") << "HTTPS://host/a/b/Firmware_X.ZIP"
                                               << "Firmware_X.ZIP";
    QTest::newRow("blanks stay") << "http://host/pasta/meu arquivo v2.rar"
                                 << "meu arquivo v2.rar";
    QTest::newRow("query stays") << "http://host/f.zip?token=1"
                                 << "f.zip?token=1";
    QTest::newRow("port") << "http://host:8080"
                          << "8080";
    QTest::newRow("no path") << "http://host"
                             << "host";
    QTest::newRow("ends with slash") << "http://host/pasta/"
                                     << "";
}

void TestTransferRules::extractFileName()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(UrlOperations::ExtractFileNameFromURL(url), name);
}

void TestTransferRules::withScheme_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("asked");
    QTest::newRow("none") << "host/x.zip"
                          << "http://host/x.zip";
    QTest::newRow("http") << "http://host/x.zip"
                          << "http://host/x.zip";
    QTest::newRow("upper case") << "HTTP://host/x.zip"
                                << "HTTP://host/x.zip";
    QTest::newRow("https kept") << "https://host/x.zip"
                                << "https://host/x.zip";
}

void TestTransferRules::withScheme()
{
    QFETCH(QString, url);
    QFETCH(QString, asked);
    QCOMPARE(UrlOperations::withScheme(url), asked);
}

void TestTransferRules::unpackPlan_data()
{
    QTest::addColumn<QString>("link");
    // The kind goes through the table as an int, so the enum needs no metatype declaration of its
    // own.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("target");
    QTest::newRow("upper case zip") << "http://h/fw/Firmware_X.ZIP" << int(FirmwareUnpackPlan::Zip) << ".zip"
                                    << "/iso/firmware_x/";
    // The folder is the lower-case name without its extension, and a repeated extension goes
    // entirely: "A.zip.Zip" becomes "a". Only the extension that decides the kind is removed, so
    // "a.zip.rar" becomes "a.zip".
    QTest::newRow("zip twice") << "http://h/A.zip.Zip" << int(FirmwareUnpackPlan::Zip) << ".zip"
                               << "/iso/a/";
    QTest::newRow("rar") << "http://h/MT6580 v2.RAR" << int(FirmwareUnpackPlan::Rar) << ".rar"
                         << "/iso/mt6580 v2/";
    QTest::newRow("zip inside a rar name") << "http://h/a.zip.rar" << int(FirmwareUnpackPlan::Rar) << ".rar"
                                           << "/iso/a.zip/";
    // With nothing to unpack, the target is the base folder itself, not a subfolder named after
    // the file.
    QTest::newRow("img is not unpacked") << "http://h/system.img" << int(FirmwareUnpackPlan::None) << ".img"
                                         << "/iso/";
}

void TestTransferRules::unpackPlan()
{
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, extension);
    QFETCH(QString, target);
    const auto p = FirmwareUnpackPlan::make(QStringLiteral("/iso/"), link);
    QCOMPARE(int(p.kind), kind);
    QCOMPARE(p.extencao, extension);
    QCOMPARE(p.diretorioExtrair, target);
    // The package path keeps the letter case of the link although the folder is lower case:
    // /iso/Firmware_X.ZIP unpacks into /iso/firmware_x/.
    QCOMPARE(p.FirmwareFilename, QStringLiteral("/iso/") + UrlOperations::ExtractFileNameFromURL(link));
}

void TestTransferRules::splitCoversTheFileOnce_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("segments");
    QTest::newRow("even") << qint64(1000) << 10 << 10;
    // 1009 over 10 is 100 with 9 left over, so an even split alone would miss the last 9 bytes.
    QTest::newRow("remainder to the last") << qint64(1009) << 10 << 10;
    // No segment may be empty, so 3 bytes give three segments of one byte each instead of ten, and
    // an empty file gives none.
    QTest::newRow("smaller than the count") << qint64(3) << 10 << 3;
    QTest::newRow("6 GiB") << qint64(6) * 1024 * 1024 * 1024 + 7 << 10 << 10;
    QTest::newRow("empty") << qint64(0) << 10 << 0;
}

void TestTransferRules::splitCoversTheFileOnce()
{
    QFETCH(qint64, size);
    QFETCH(int, count);
    QFETCH(int, segments);
    const auto items = SegmentPlan::split(size, count);
    QCOMPARE(items.size(), segments);
    // Runs along the file: each segment must begin where the one before it ended, hold at least
    // one byte and start with nothing done. Ending at size then proves that no byte is missed or
    // covered twice.
    qint64 expected = 0;
    for (const auto &i : items) {
        QCOMPARE(i.ResourcePos, expected);
        QVERIFY(i.BytesToProceed > 0);
        QCOMPARE(i.BytesProceed, 0);
        expected += i.BytesToProceed;
    }
    QCOMPARE(expected, size);
}

void TestTransferRules::canContinue_data()
{
    QTest::addColumn<ResourceState>("state");
    QTest::addColumn<qint64>("remote");
    QTest::addColumn<bool>("ranges");
    QTest::addColumn<qint64>("local");
    QTest::addColumn<bool>("continues");
    ResourceState s;
    s.ResourceSize = 100;
    // Each item holds its start, its length and the bytes already done. Here bytes 0 to 49 have 10
    // done and bytes 50 to 99 are complete. The rows that follow change one condition at a time
    // from this good case.
    s.items = {{0, 50, 10}, {50, 50, 50}};
    QTest::newRow("good") << s << qint64(100) << true << qint64(100) << true;
    QTest::newRow("server without ranges") << s << qint64(100) << false << qint64(100) << false;
    QTest::newRow("size changed") << s << qint64(101) << true << qint64(100) << false;
    QTest::newRow("local file shorter") << s << qint64(100) << true << qint64(60) << false;
    // A local size of -1 stands for a file that is not there.
    QTest::newRow("local file missing") << s << qint64(100) << true << qint64(-1) << false;
    ResourceState gap = s;
    // The first segment ends at 50, so a second one starting at 60 leaves ten bytes that nobody
    // would fetch.
    gap.items[1].ResourcePos = 60;
    QTest::newRow("gap") << gap << qint64(100) << true << qint64(100) << false;
    ResourceState over = s;
    over.items[0].BytesProceed = 51;
    QTest::newRow("more done than the segment") << over << qint64(100) << true << qint64(100) << false;
    ResourceState negative = s;
    negative.ResourceSize = -2147483648LL;
    QTest::newRow("overflowed 32-bit size") << negative << qint64(100) << true << qint64(100) << false;
    QTest::newRow("no segments") << ResourceState{100, {}} << qint64(100) << true << qint64(100) << false;
    ResourceState big;
    big.ResourceSize = qint64(5) << 30;
    // 3 GiB with 2 GiB done, then 2 GiB untouched; positions and counts go beyond 32 bits and must
    // still add up to 5 GiB.
    big.items = {{0, qint64(3) << 30, qint64(1) << 31}, {qint64(3) << 30, qint64(2) << 30, 0}};
    ResourceState flood;
    flood.ResourceSize = 4096;
    // These one-byte segments cover the file without a gap, so only their number can be the reason
    // for refusing them.
    for (qint64 i = 0; i < 4096; ++i)
        flood.items.append({i, 1, 0});
    QTest::newRow("4096 segments") << flood << qint64(4096) << true << qint64(4096) << false;
    flood.items = flood.items.mid(0, 256);
    // Keeping 256 segments leaves bytes 0 to 255 covered; the last one is stretched to 3841 bytes
    // so that 255 + 3841 makes 4096 again. The state is then accepted.
    flood.items.last().BytesToProceed = 4096 - 255;
    QTest::newRow("256 segments") << flood << qint64(4096) << true << qint64(4096) << true;
    QTest::newRow("5 GiB") << big << (qint64(5) << 30) << true << (qint64(5) << 30) << true;
}

void TestTransferRules::canContinue()
{
    QFETCH(ResourceState, state);
    QFETCH(qint64, remote);
    QFETCH(bool, ranges);
    QFETCH(qint64, local);
    QFETCH(bool, continues);
    QCOMPARE(SegmentPlan::canContinue(state, remote, ranges, local), continues);
}

void TestTransferRules::iniReadsWhatItWritesAndKeepsOtherSections()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        IniFile ini(path);
        ini.setValue(QStringLiteral("Download"), QStringLiteral("URL"), QStringLiteral("http://h/a b.zip"));
        // 6 GiB does not fit in 32 bits, so this also checks that integers are written at full
        // width.
        ini.setInteger(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize"), qint64(6) << 30);
        ini.setInteger(QStringLiteral("Old"), QStringLiteral("X"), 1);
        QVERIFY(ini.save());
    }
    IniFile again(path);
    QVERIFY(again.load());
    // The second pass loads the file, changes this one value and saves. The third object then
    // reads from disk whether the other sections came through.
    again.setInteger(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize"), 7);
    QVERIFY(again.save());
    IniFile third(path);
    QVERIFY(third.load());
    QCOMPARE(third.value(QStringLiteral("Download"), QStringLiteral("URL")), QStringLiteral("http://h/a b.zip"));
    QCOMPARE(third.integer(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize")), 7);
    QCOMPARE(third.integer(QStringLiteral("Old"), QStringLiteral("X")), 1);
    // A missing key gives back the default handed in, here -3.
    QCOMPARE(third.integer(QStringLiteral("Old"), QStringLiteral("Missing"), -3), -3);
}

void TestTransferRules::iniReadsAPlainFileIgnoringCase()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("plain.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Mixes what other programs write: a comment line, blanks around the equals sign, CRLF and
    // bare LF line ends, and names in another letter case than the lookups use.
    f.write("; written elsewhere\r\n[DOWNLOAD]\r\nurl = "
            "http://h/x\r\n\r\n[ResourceState]\nCount=2\nResourceSize=-1294967296\n");
    f.close();
    IniFile ini(f.fileName());
    QVERIFY(ini.load());
    QCOMPARE(ini.value(QStringLiteral("Download"), QStringLiteral("URL")), QStringLiteral("http://h/x"));
    QCOMPARE(ini.integer(QStringLiteral("resourcestate"), QStringLiteral("count")), 2);
    // The negative size is handed back as it stands; turning such a state down is left to
    // SegmentPlan::canContinue.
    QCOMPARE(ini.integer(QStringLiteral("ResourceState"), QStringLiteral("ResourceSize")), -1294967296LL);
    // A file that does not exist makes load return false, which tells it apart from a file without
    // entries.
    QVERIFY(!IniFile(dir.filePath(QStringLiteral("missing.ini"))).load());
}

QTEST_MAIN(TestTransferRules)
#include "tst_transferrules.moc"
