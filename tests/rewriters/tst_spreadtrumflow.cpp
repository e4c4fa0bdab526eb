/*
 * Checks the decisions taken before a Spreadtrum tool starts: which button instruction to show,
 * how long to allow for reading, which package to use and how the command line is written. The
 * instruction rules combine the product code, the catalogue id and the burn mode with model lists
 * from the settings, which initTestCase fills in a temporary settings file. The package tests
 * build small folder trees, and the command tests compare complete strings.
 */
#include "catalogue/BurnModeProfile.h"
#include "platform/AppSettings.h"
#include "rewriters/spreadtrum/SpreadtrumCommand.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumPackage.h"
#include "support/TestFiles.h"
#include <QTemporaryDir>
#include <QTest>

using SpreadtrumInstructions::Instruction;
// Lets the enum serve as a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Instruction)

// The Spreadtrum rewriter's decisions: which instruction, how long the
// firmware is read, the early band, the package and the command line.
class TestSpreadtrumFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void instructionOverrides_data();
    void instructionOverrides();
    void instructionTexts();
    void packageSearch();
    void commandLine();

private:
    // Holds the settings file, so it has to last for the whole test object and not just for one
    // function.
    QTemporaryDir m_dir;
};

void TestSpreadtrumFlow::initTestCase()
{
    // Must come before the first setValue, so that the lists below go to the temporary file and
    // not to the user's own settings.
    qputenv("RESTOVO_SETTINGS", m_dir.filePath(QStringLiteral("restovo.ini")).toUtf8());
    AppSettings::setValue(QStringLiteral("models/spreadtrumVolumeUp"), QStringList{"UP1"});
    AppSettings::setValue(QStringLiteral("models/spreadtrumVolumeDown"), QStringList{"DN1", "DN2"});
    AppSettings::setValue(QStringLiteral("models/spreadtrumButton5"), QStringList{"B5"});
    AppSettings::setValue(QStringLiteral("models/spreadtrumButton1"), QStringList{"B1A", "B1B"});
    AppSettings::setValue(QStringLiteral("models/spdtThreadVolumeDown"), QStringList{"TDN"});
}

void TestSpreadtrumFlow::cleanupTestCase()
{
    qunsetenv("RESTOVO_SETTINGS");
}

void TestSpreadtrumFlow::instructionOverrides_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<Instruction>("rewriter");
    QTest::addColumn<Instruction>("worker");
    QTest::addColumn<int>("readingS");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("earlyBandS");
    QTest::newRow("plain, mode 6") << "P5001"
                                   << "301" << 6 << Instruction::VolumeDown << Instruction::VolumeDown << 300 << 300
                                   << 90;
    // With no list naming the model, the burn mode decides: mode 12 asks for volume up, mode 6 in
    // the row above for volume down.
    QTest::newRow("mode 12 outside every set")
        << "P5002"
        << "302" << 12 << Instruction::VolumeUp << Instruction::VolumeUp << 300 << 300 << 90;
    QTest::newRow("volume up model") << "UP1"
                                     << "1" << 6 << Instruction::VolumeUp << Instruction::VolumeUp << 300 << 300 << 90;
    // The volume down list overrides the burn mode for the rewriter only; the worker does not
    // follow that list and keeps mode 12's volume up.
    QTest::newRow("volume down wins over mode 12")
        << "DN2"
        << "1" << 12 << Instruction::VolumeDown << Instruction::VolumeUp << 300 << 300 << 90;
    // The button 5 list applies to both screens and shortens the early band from 90 to 40 seconds,
    // while the reading time stays at 300.
    QTest::newRow("button 5") << "B5"
                              << "1" << 12 << Instruction::Button5 << Instruction::Button5 << 300 << 300 << 40;
    // Reading time and bar maximum are separate values: the list cuts the time to 60 seconds, but
    // the bar still runs to 300. The worker ignores this list and follows the burn mode.
    QTest::newRow("button 1") << "B1B"
                              << "1" << 6 << Instruction::Button1 << Instruction::VolumeDown << 60 << 300 << 40;
    QTest::newRow("catalogue id 256") << "P7000"
                                      << "256" << 12 << Instruction::VolumeDown << Instruction::VolumeUp << 480 << 480
                                      << 90;
    // Each value has its own precedence. The id decides the instruction and the bar maximum (480),
    // while the button 1 list still decides the reading time (60) and the early band (40).
    QTest::newRow("id 256 wins over button 1")
        << "B1A"
        << "256" << 6 << Instruction::VolumeDown << Instruction::VolumeDown << 60 << 480 << 40;
    // The reverse of the DN2 row: TDN stands only in the worker's list, so the rewriter keeps mode
    // 12's volume up.
    QTest::newRow("worker's own volume down")
        << "TDN"
        << "1" << 12 << Instruction::VolumeUp << Instruction::VolumeDown << 300 << 300 << 90;
}

void TestSpreadtrumFlow::instructionOverrides()
{
    QFETCH(QString, codigo);
    QFETCH(QString, id);
    QFETCH(int, burnMode);
    QFETCH(Instruction, rewriter);
    QFETCH(Instruction, worker);
    QFETCH(int, readingS);
    QFETCH(int, barMaximum);
    QFETCH(int, earlyBandS);
    // The burn mode enters the rules only as its volume up flag, not as a number.
    const SpreadtrumInstructions::Product p{codigo, id, BurnModeProfile::of(burnMode).volumeUp};
    QCOMPARE(SpreadtrumInstructions::forRewriter(p), rewriter);
    QCOMPARE(SpreadtrumInstructions::forWorkerThread(p), worker);
    QCOMPARE(SpreadtrumInstructions::firmwareReadingSeconds(p), readingS);
    QCOMPARE(SpreadtrumInstructions::firmwareReadingBarMaximum(p), barMaximum);
    QCOMPARE(SpreadtrumInstructions::earlyBandSeconds(p), earlyBandS);
}

void TestSpreadtrumFlow::instructionTexts()
{
    QCOMPARE(SpreadtrumInstructions::text(Instruction::VolumeUp),
        QStringLiteral(
            "ATENÇÃO, IMPORTANTE SEGUIR OS PASSOS\r\n\r\n1) Com seu dispositivo DESLIGADO, pressione e mantenha "
            "o botão de volume + (MAIS).\r\n\r\n2) Plugue o dispositivo ao computador."));
    QCOMPARE(SpreadtrumInstructions::text(Instruction::Button1),
        QStringLiteral(
            "ATENÇÃO, IMPORTANTE SEGUIR OS PASSOS\r\n\r\n1) Com seu dispositivo DESLIGADO, pressione e mantenha "
            "o botão número 1(UM) pressionado (não solte).\r\n\r\n2) Plugue o dispositivo ao computador."));
}

void TestSpreadtrumFlow::packageSearch()
{
    QTemporaryDir dir;
    const QString fw = dir.path() + QStringLiteral("/Zap 6/");
    // The folder does not exist yet; the search answers with an empty string.
    QCOMPARE(SpreadtrumPackage::deepSearch(fw), QString());
    TestFiles::writeFile(fw + QStringLiteral("a/first.pac"), "x");
    TestFiles::writeFile(fw + QStringLiteral("b/x.pac"), "x"); // name too short: the folder's next one
    TestFiles::writeFile(fw + QStringLiteral("b/second.PAC"), "x");
    TestFiles::writeFile(fw + QStringLiteral("b/notes.txt"), "x");
    // The hit in "b" is returned although "a/first.pac" exists too, and the upper-case extension
    // counts as a package.
    QCOMPARE(SpreadtrumPackage::deepSearch(fw), fw + QStringLiteral("b/second.PAC"));
    // The rewriter screen looks in the folder itself only.
    QCOMPARE(SpreadtrumPackage::topLevelName(fw), QString());
    TestFiles::writeFile(fw + QStringLiteral("top level.pac"), "x");
    // Gives the bare file name, blank included; topLevelPath below gives the full path.
    QCOMPARE(SpreadtrumPackage::topLevelName(fw), QStringLiteral("top level.pac"));

    // The demo packages P5001.zip and P6001.zip unpack into lower-cased
    // folders; the flows ask for them in the link's case.
    const QString iso = dir.path() + QStringLiteral("/Iso/");
    // With no package found, the requested path comes back unchanged, where deepSearch gives an
    // empty string.
    QCOMPARE(SpreadtrumPackage::topLevelPath(iso + QStringLiteral("P5001/")), iso + QStringLiteral("P5001/"));
    TestFiles::writeFile(iso + QStringLiteral("p5001/P5001_V1.0.pac"), "x");
    QCOMPARE(
        SpreadtrumPackage::topLevelPath(iso + QStringLiteral("P5001/")), iso + QStringLiteral("p5001/P5001_V1.0.pac"));
    TestFiles::writeFile(iso + QStringLiteral("p6001/pac/P6001_V1.0.pac"), "x");
    QCOMPARE(SpreadtrumPackage::deepSearch(iso + QStringLiteral("P6001/")),
        iso + QStringLiteral("p6001/pac/P6001_V1.0.pac"));
}

void TestSpreadtrumFlow::commandLine()
{
    auto l = SpreadtrumCommand::line(QStringLiteral("CmdDloader.exe"), QStringLiteral(" -C -pac"),
        QStringLiteral("C:\\bel-restovo\\iso\\fw\\Zap 6.pac"), QStringLiteral("7"));
    // The arguments bring their own leading blank, hence two after the tool name. The line ends in
    // CR LF because it is written to a command file.
    QCOMPARE(l.text, QStringLiteral("CmdDloader.exe  -C -pac \"C:\\bel-restovo\\iso\\fw\\Zap 6.pac\" -port 7\r\n"));
    QVERIFY(!l.pathRefused);
    // No package: the folder alone.
    l = SpreadtrumCommand::line(QStringLiteral("CmdDloader.exe"), QStringLiteral(" -C -pac"),
        QStringLiteral("C:\\iso\\fw\\"), QStringLiteral("12"));
    // The folder's last backslash is doubled, because a single one before the closing quote would
    // escape it and "-port 12" would be read as part of the path.
    QCOMPARE(l.text, QStringLiteral("CmdDloader.exe  -C -pac \"C:\\iso\\fw\\\\\" -port 12\r\n"));
    // A port that is not a plain name never reaches the command file.
    l = SpreadtrumCommand::line(QStringLiteral("CmdDloader.exe"), QStringLiteral(" -C -pac"), QStringLiteral("/p.pac"),
        QStringLiteral("7 & calc"));
    // The flag is named after the path but is also set for a refused port. To the command shell
    // "&" starts a second command, so the port text must not appear in the line at all.
    QVERIFY(l.pathRefused);
    QVERIFY(!l.text.contains(QStringLiteral("calc")));
}

QTEST_MAIN(TestSpreadtrumFlow)
#include "tst_spreadtrumflow.moc"
