/*
 * Checks how the Rockchip and Intel command builders turn a firmware folder and a model name into
 * the text handed to the vendor tools. Whole strings are compared, so blanks, quotes and
 * separators count as part of the result. Cases that depend on what lies on disk build a small Iso
 * tree in a temporary folder, the others use paths that need not exist. The cases share no state.
 */
#include "rewriters/intel/IntelCommand.h"
#include "rewriters/rockchip/RockchipCommand.h"
#include "support/TestFiles.h"
#include <QTemporaryDir>
#include <QTest>

// The Rockchip and Intel command lines and the files they name.
class TestRockchipIntel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rockchipImage();
    void rockchipLine();
    void intelDownloadTool();
    void intelCflasher();
};

// The steps share one folder and must keep their order: each file added outranks the earlier
// answer, so the result moves from "TB800W/" to "TB800W/update.img" to "TB800W.img".
void TestRockchipIntel::rockchipImage()
{
    QTemporaryDir dir;
    const QString iso = dir.path() + QStringLiteral("/Iso/");
    // Nothing: the folder alone.
    QCOMPARE(RockchipCommand::image(iso, QStringLiteral("TB800W")), iso + QStringLiteral("TB800W/"));
    TestFiles::writeFile(iso + QStringLiteral("TB800W/update.img"), "x");
    QCOMPARE(RockchipCommand::image(iso, QStringLiteral("TB800W")), iso + QStringLiteral("TB800W/update.img"));
    // A firmware delivered as a bare image wins.
    TestFiles::writeFile(iso + QStringLiteral("TB800W.img"), "x");
    QCOMPARE(RockchipCommand::image(iso, QStringLiteral("TB800W")), iso + QStringLiteral("TB800W.img"));
    // An empty model name gives an empty path, not the Iso folder, even with images lying there.
    QCOMPARE(RockchipCommand::image(iso, QString()), QString());
    // The demo package TB800W.zip unpacks into "tb800w/": the image is found there.
    QTemporaryDir unpacked;
    // A fresh folder is needed: in the first one TB800W.img would win before the lower-case folder
    // is tried.
    const QString iso2 = unpacked.path() + QStringLiteral("/Iso/");
    TestFiles::writeFile(iso2 + QStringLiteral("tb800w/update.img"), "x");
    QCOMPARE(RockchipCommand::image(iso2, QStringLiteral("TB800W")), iso2 + QStringLiteral("tb800w/update.img"));
}

void TestRockchipIntel::rockchipLine()
{
    const auto l =
        RockchipCommand::line(QStringLiteral("act.exe"), QStringLiteral(" uf"), QStringLiteral("C:\\iso\\fw\\u.img"));
    // The builder adds its own blank before the arguments, which bring one too, hence two blanks
    // before "uf".
    QCOMPARE(l.text, QStringLiteral("act.exe  uf \"C:\\iso\\fw\\u.img\" "));
    // The command shell expands %PATH% even inside quotes, so quoting cannot protect such a path
    // and the line is refused.
    QVERIFY(RockchipCommand::line(QStringLiteral("act.exe"), QStringLiteral(" uf"), QStringLiteral("/x/%PATH%.img"))
                .pathRefused);
}

void TestRockchipIntel::intelDownloadTool()
{
    // One separator between the folder and each image.
    const auto args = IntelCommand::downloadToolArguments(QStringLiteral("/w/Iso/fw/"));
    QVERIFY(args);
    QVERIFY(
        args->startsWith(QStringLiteral(" -c USB1 --erase-mode=2 \"/w/Iso/fw/boot.fls\" \"/w/Iso/fw/cache.fls\" ")));
    QVERIFY(args->endsWith(QStringLiteral("\"/w/Iso/fw/ucode_patch.fls\" \"/w/Iso/fw/userdata.fls\"")));
    QVERIFY(!args->contains(QStringLiteral("//")));
    // Counts closing quotes after the extension, so all thirteen images must be quoted one by one.
    QCOMPARE(args->count(QStringLiteral(".fls\"")), 13);
    // The arguments begin with a blank, so the tool name is joined directly; logLine below adds
    // another blank.
    QCOMPARE(IntelCommand::regravaLine(*args), QStringLiteral("DownloadTool.exe") + *args);
    QCOMPARE(IntelCommand::logLine(QStringLiteral(" -x")), QStringLiteral("Command: Downloadtool.exe  -x"));
    // Here a refused path shows as an empty optional, where the Rockchip line sets a flag.
    QCOMPARE(IntelCommand::downloadToolArguments(QStringLiteral("/w/%x%/")), std::nullopt);
}

void TestRockchipIntel::intelCflasher()
{
    // The firmware folder ending in one separator.
    QCOMPARE(IntelCommand::cflasherArguments(QStringLiteral(" -f "), QStringLiteral("/w/Iso/TB1000P/")),
        std::optional<QString>(QStringLiteral(" -f  \"/w/Iso/TB1000P/\" ")));
    // The demo package TB1000P.zip unpacks into "tb1000p/".
    QTemporaryDir dir;
    TestFiles::writeFile(dir.path() + QStringLiteral("/Iso/tb1000p/boot.fls"), "x");
    QCOMPARE(IntelCommand::cflasherArguments(QStringLiteral(" -f "), dir.path() + QStringLiteral("/Iso/TB1000P/")),
        std::optional<QString>(QStringLiteral(" -f  \"") + dir.path() + QStringLiteral("/Iso/tb1000p/\" ")));
}

QTEST_MAIN(TestRockchipIntel)
#include "tst_rockchipintel.moc"
