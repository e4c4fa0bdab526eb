/*
 * Checks the command lines that start the rewriter tools, both as exact text and as the arguments
 * the batch parser gets from it. The early tests feed plain strings to the line builders, the path
 * quoting and the choice of download agent. The last one goes further: it derives the folders from
 * a product link, writes the unpacked files, takes the route for the burn mode and builds the line
 * for that route's flow. Parsing the text back is what shows that a path stayed one argument. A
 * refused path leaves an empty quoted argument, so the others keep their places.
 */
#include "platform/WindowsCommandLine.h"
#include "recovery/BurnModeRouting.h"
#include "rewriters/RewriterCommandLine.h"
#include "rewriters/allwinner/AllwinnerFlow.h"
#include "rewriters/intel/IntelCommand.h"
#include "rewriters/intel/IntelFlow.h"
#include "rewriters/mtk/MtkFlow.h"
#include "rewriters/qualcomm/QualcommFlow.h"
#include "rewriters/rockchip/RockchipFlow.h"
#include "rewriters/spreadtrum/SpreadtrumFlow.h"
#include "rewriters/spreadtrum/SpreadtrumPackage.h"
#include "state/TrvUtils.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "transfers/FirmwareUnpackPlan.h"
#include <QTest>

// The command files of the MediaTek and Allwinner flows: the exact lines,
// and what the batch runner makes of them (program and arguments), so a
// path from a firmware package can never add a command or an argument.
class TestRewriteCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void quotedPath_data();
    void quotedPath();
    void downloadAgent_data();
    void downloadAgent();
    void flowsNameTheUnpackedFiles_data();
    void flowsNameTheUnpackedFiles();
};

namespace {
// The blanks inside these constants are part of the expected text. The MediaTek builder puts one
// blank before and one after the parameters, so the leading blank here gives two after the program
// name, and the trailing blank of the second constant gives two before the path.
const QString kMtk7Param = QStringLiteral(" -d MTK_AllInOne_DA.bin -c firmware-upgrade -s");
const QString kMtk2Param = QStringLiteral(" -dl_type  firmware_upgrade -scatter ");
const QString kScatter = QStringLiteral("/home/ana/bel-restovo/iso/fw_v12/MT6765_Android_scatter.txt");
const QString kImage = QStringLiteral("/home/ana/bel-restovo/iso/fw_a33/img/tablet_a33.img");
} // namespace

void TestRewriteCommands::lines_data()
{
    QTest::addColumn<QString>("builder"); // "mtk" or "allwinner"
    QTest::addColumn<QString>("rewriterName");
    QTest::addColumn<QString>("rewriterParam");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("arguments"); // as the batch runner splits the line

    const QStringList mtk7Args{"flash_tool.exe", "-d", "MTK_AllInOne_DA.bin", "-c", "firmware-upgrade", "-s"};
    QTest::newRow("mtk burn mode 7") << "mtk"
                                     << "flash_tool.exe" << kMtk7Param << kScatter
                                     << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"" + kScatter
            + "\"" << false << (mtk7Args + QStringList{kScatter});
    QTest::newRow("mtk burn mode 2") << "mtk"
                                     << "SpDT.exe" << kMtk2Param << kScatter
                                     << "SpDT.exe  -dl_type  firmware_upgrade -scatter  \"" + kScatter + "\"" << false
                                     << QStringList{"SpDT.exe", "-dl_type", "firmware_upgrade", "-scatter", kScatter};
    // Quoting has to keep this path whole: it has three blanks and would otherwise split into four
    // arguments.
    const QString blanks = QStringLiteral("/home/João Silva/bel-restovo/iso/fw 1/MT6765 scatter.txt");
    QTest::newRow("mtk path with blanks")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << blanks
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"" + blanks + "\"" << false
        << (mtk7Args + QStringList{blanks});
    // Outside quotes an & starts a new command in a batch line; inside them it is plain text, so
    // this path is accepted.
    const QString ampersand = QStringLiteral("/home/a&b/iso/fw&del x/mt6580 & echo.txt");
    QTest::newRow("mtk path with &") << "mtk"
                                     << "flash_tool.exe" << kMtk7Param << ampersand
                                     << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"" + ampersand
            + "\"" << false << (mtk7Args + QStringList{ampersand});
    const QString windows = QStringLiteral("c:\\bel-restovo\\iso\\fw_v12\\MT6765_Android_scatter.txt");
    QTest::newRow("mtk windows path") << "mtk"
                                      << "flash_tool.exe" << kMtk7Param << windows
                                      << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"" + windows
            + "\"" << false << (mtk7Args + QStringList{windows});
    // An empty path is not a refusal. It still takes its place as an empty argument, so -s is not
    // left without a value.
    QTest::newRow("mtk no scatter file") << "mtk"
                                         << "flash_tool.exe" << kMtk7Param << ""
                                         << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\""
                                         << false << (mtk7Args + QStringList{""});
    // A quote in the path would close the quoting, and the text after the & would run as a command
    // of its own. The path is dropped whole, not repaired: the line holds an empty pair of quotes
    // and pathRefused is set, which tells this case from the one with no file.
    QTest::newRow("mtk path with a quote")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << "/iso/fw\" & rm -rf ~ & \"/mt.txt"
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true << (mtk7Args + QStringList{""});
    // Quotes do not stop the expansion of %PATH% in a batch line, so a percent sign is refused
    // where & is allowed.
    QTest::newRow("mtk path with %") << "mtk"
                                     << "flash_tool.exe" << kMtk7Param << "/iso/%PATH%/mt.txt"
                                     << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true
                                     << (mtk7Args + QStringList{""});
    // A line break ends the command even within quotes, which would leave calc.exe/mt.txt on a
    // line of its own.
    QTest::newRow("mtk path with a line break")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << "/iso/fw\ncalc.exe/mt.txt"
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true << (mtk7Args + QStringList{""});
    // This path brings its own quotes as part of the parameters, which the builder passes on as
    // they are. After parsing, the blank in fw v12 is still inside one argument.
    const QString secureDa = QStringLiteral("\"/home/ana/bel-restovo/iso/fw v12/da/DA_SWSEC_6765.bin\"");
    QTest::newRow("mtk secure agent in the parameters")
        << "mtk"
        << "flash_tool.exe"
        << " -d " + secureDa + " -c firmware-upgrade -s" << kScatter
        << "flash_tool.exe  -d " + secureDa + " -c firmware-upgrade -s \"" + kScatter + "\"" << false
        << QStringList{"flash_tool.exe", "-d", "/home/ana/bel-restovo/iso/fw v12/da/DA_SWSEC_6765.bin", "-c",
               "firmware-upgrade", "-s", kScatter};

    // Here the image stands before the parameters. The builder writes two blanks before it and one
    // after it; the second blank after it comes from the parameter text itself.
    QTest::newRow("allwinner") << "allwinner"
                               << "LiveConsole.exe"
                               << " /f" << kImage << "LiveConsole.exe  \"" + kImage + "\"  /f" << false
                               << QStringList{"LiveConsole.exe", kImage, "/f"};
    const QString oddImage = QStringLiteral("/home/ze/iso/fw (1) & cópia/imagem final.img");
    QTest::newRow("allwinner path with blanks and &")
        << "allwinner"
        << "LiveConsole.exe"
        << " /f" << oddImage << "LiveConsole.exe  \"" + oddImage + "\"  /f" << false
        << QStringList{"LiveConsole.exe", oddImage, "/f"};
    QTest::newRow("allwinner no image") << "allwinner"
                                        << "LiveConsole.exe"
                                        << " /f"
                                        << ""
                                        << "LiveConsole.exe  \"\"  /f" << false
                                        << QStringList{"LiveConsole.exe", "", "/f"};
    // With the quoting broken, /x would reach the tool as an option. The image is refused as for
    // MediaTek, and /f keeps its place after the empty argument.
    QTest::newRow("allwinner image with a quote")
        << "allwinner"
        << "LiveConsole.exe"
        << " /f"
        << "/iso/a\" /x \"b.img"
        << "LiveConsole.exe  \"\"  /f" << true << QStringList{"LiveConsole.exe", "", "/f"};
}

void TestRewriteCommands::lines()
{
    QFETCH(QString, builder);
    QFETCH(QString, rewriterName);
    QFETCH(QString, rewriterParam);
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(bool, refused);
    QFETCH(QStringList, arguments);
    const RewriterCommandLine::Line built = builder == QLatin1String("mtk")
        ? RewriterCommandLine::mediaTek(rewriterName, rewriterParam, file)
        : RewriterCommandLine::allwinner(rewriterName, rewriterParam, file);
    QCOMPARE(built.text, line);
    QCOMPARE(built.pathRefused, refused);
    QCOMPARE(RewriterCommandLine::logLine(built), QStringLiteral("Command: ") + line);
    const auto parsed = WindowsCommandLine::parseBatchLine(built.text);
    QVERIFY2(parsed.has_value(), qPrintable(built.text));
    QCOMPARE(parsed->arguments, arguments);
    // No part of a path may be taken as a redirection, so both output files must be empty.
    QVERIFY(parsed->stdoutFile.isEmpty());
    QVERIFY(parsed->stderrFile.isEmpty());
}

void TestRewriteCommands::quotedPath_data()
{
    QTest::addColumn<QString>("path");
    // The refusal mark cannot be mistaken for the quoted form of an empty path, because that one
    // is two quote characters long.
    QTest::addColumn<QString>("quoted"); // empty: refused
    QTest::newRow("plain") << "/a/b.txt"
                           << "\"/a/b.txt\"";
    QTest::newRow("blanks and &") << "/a b/c&d.txt"
                                  << "\"/a b/c&d.txt\"";
    QTest::newRow("caret and parentheses") << "/a^b/(c).txt"
                                           << "\"/a^b/(c).txt\"";
    QTest::newRow("trailing backslash doubled") << "c:\\fw\\"
                                                << "\"c:\\fw\\\\\"";
    QTest::newRow("inner backslashes kept") << "c:\\a\\b.img"
                                            << "\"c:\\a\\b.img\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("double quote") << "/a\"b"
                                  << "";
    QTest::newRow("percent") << "/a%b"
                             << "";
    QTest::newRow("carriage return") << "/a\rb"
                                     << "";
    // Joined from pieces, because a plain literal with a nul in it would be cut off there on
    // conversion to QString.
    QTest::newRow("nul") << QString(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")) << "";
}

void TestRewriteCommands::quotedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, quoted);
    const auto q = RewriterCommandLine::quotedPath(path);
    QCOMPARE(q.value_or(QString()), quoted);
    // A refused path has no quoted form to split. For the others, the split must yield exactly one
    // item, equal to the path before quoting.
    if (q) // the runner gives the program the path back unchanged
        QCOMPARE(WindowsCommandLine::splitArguments(*q), QStringList{path});
}

void TestRewriteCommands::downloadAgent_data()
{
    QTest::addColumn<bool>("secureModel");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("agent");
    const QString da = QStringLiteral("/home/ana/bel-restovo/iso/fw_v12/da/DA_SWSEC_6765.bin");
    // The agent from the package is used when three things hold: the model is secure, a path was
    // found, and that path can be quoted. The rows below take these away one at a time and expect
    // the default agent. The package path comes back already quoted, ready for the parameters,
    // while the default name comes bare.
    QTest::newRow("secure model with its agent") << true << da << "\"" + da + "\"";
    QTest::newRow("other model, agent present") << false << da << "MTK_AllInOne_DA.bin";
    QTest::newRow("secure model, no agent found") << true << ""
                                                  << "MTK_AllInOne_DA.bin";
    QTest::newRow("secure model, agent path unquotable") << true << "/iso/x\"y/DA_SWSEC_1.bin"
                                                         << "MTK_AllInOne_DA.bin";
}

void TestRewriteCommands::downloadAgent()
{
    QFETCH(bool, secureModel);
    QFETCH(QString, found);
    QFETCH(QString, agent);
    QCOMPARE(RewriterCommandLine::downloadAgent(secureModel, found), agent);
}

// Each flow's command line for a product of the demo content, as the
// dispatcher leaves it: ItemIsoDirPath keeps the link's case ("TB1004G/"),
// the package is unpacked into its lower-cased folder ("tb1004g/"), the
// entries keep the package's own names. Every path the tool gets must name
// the unpacked file itself, joined with single separators, and a port must
// be the device node the serial-port map gave.
void TestRewriteCommands::flowsNameTheUnpackedFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("entries"); // the package's entries (the generator's names)
    QTest::addColumn<QStringList>("arguments"); // as the batch runner splits the line; "@" is the unpack folder

    // The scatter file lies in a subfolder that keeps its capitals, so the expected path mixes
    // both cases: tb1004g/TB1004G/MT8321_Android_scatter.txt.
    QTest::newRow("MediaTek SpDT (2)") << 2 << "TB1004G"
                                       << QStringList{"LEIA-ME.txt", "TB1004G/MT8321_Android_scatter.txt",
                                              "TB1004G/system.img"}
                                       << QStringList{"SpDT.exe", "-dl_type", "firmware_upgrade", "-scatter",
                                              "@TB1004G/MT8321_Android_scatter.txt"};
    QTest::newRow("MediaTek flash_tool (7)")
        << 7 << "TB1000W" << QStringList{"LEIA-ME.txt", "images/MT8163_Android_scatter.txt", "images/boot.img"}
        << QStringList{"flash_tool.exe", "-d", "MTK_AllInOne_DA.bin", "-c", "firmware-upgrade", "-s",
               "@images/MT8163_Android_scatter.txt"};
    QTest::newRow("Allwinner (11)") << 11 << "TB800P" << QStringList{"LEIA-ME.txt", "firmware/TB800P_v2.img"}
                                    << QStringList{"LiveConsole.exe", "@firmware/TB800P_v2.img", "/f"};
    QTest::newRow("Rockchip (1)") << 1 << "TB800W" << QStringList{"LEIA-ME.txt", "update.img"}
                                  << QStringList{"act.exe", "uf", "@update.img"};
    QStringList downloadTool{"DownloadTool.exe", "-c", "USB1", "--erase-mode=2"};
    // Built from the same list as the package entries below, so the row checks that the images are
    // passed in that list's order and follows the list if it changes.
    for (const QString &img : IntelCommand::partitionImages())
        downloadTool << QStringLiteral("@") + img;
    QTest::newRow("Intel DownloadTool (8)")
        << 8 << "P4001" << (QStringList{"LEIA-ME.txt"} + IntelCommand::partitionImages()) << downloadTool;
    // This tool gets the unpack folder itself, not a file in it; the bare @ expands to the folder
    // with its final slash.
    QTest::newRow("Intel cflasher (4)") << 4 << "TB1000P" << QStringList{"LEIA-ME.txt", "flash.xml", "boot.fls"}
                                        << QStringList{"cflasher.exe", "-f", "@"};
    QTest::newRow("Spreadtrum (6)") << 6 << "P5001" << QStringList{"LEIA-ME.txt", "P5001_V1.0.pac"}
                                    << QStringList{
                                           "CmdDloader.exe", "-C", "-pac", "@P5001_V1.0.pac", "-port", "/dev/ttyUSB0"};
    // The .pac file lies one folder down here, while the row above has it at the top of the
    // package.
    QTest::newRow("Spreadtrum worker (14)")
        << 14 << "P6001" << QStringList{"LEIA-ME.txt", "pac/P6001_V1.0.pac"}
        << QStringList{"CmdDloader.exe", "-C", "-pac", "@pac/P6001_V1.0.pac", "-port", "/dev/ttyUSB0"};
    // Mode 9 has two tools working on one package, so two rows share these entries. The test picks
    // the line by the word programmer in the row name, so that word must stay in the first name
    // and out of the second.
    const QStringList qualcomm{"prog_emmc_firehose_8953_ddr.mbn", "rawprogram_unsparse.xml", "patch0.xml"};
    QTest::newRow("Qualcomm programmer (9)") << 9 << "P6501" << qualcomm
                                             << QStringList{"QSaharaServer.exe", "-p", "/dev/ttyUSB0", "-s",
                                                    "13:@prog_emmc_firehose_8953_ddr.mbn", "-b", "@"};
    QTest::newRow("Qualcomm loader (9)") << 9 << "P6501" << qualcomm
                                         << QStringList{"fh_loader.exe", "--port=/dev/ttyUSB0",
                                                "--sendxml=rawprogram_unsparse.xml,patch0.xml", "--search_path=@",
                                                "--noprompt", "--showpercentagecomplete", "--memoryname=eMMC",
                                                "--reset"};
}

void TestRewriteCommands::flowsNameTheUnpackedFiles()
{
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, arguments);
    TestPlatform platform;
    TrvUtils u;
    u.Servico.Produto.ItemCodigo = code;
    u.Servico.Produto.ItemBurnmode = mode;
    // The link serves here to derive folder names; the files it stands for are written below.
    u.Servico.Produto.ItemIsoLink = QStringLiteral("http://127.0.0.1:8080/firmware/") + code + QStringLiteral(".zip");
    u.Servico.ItemIsoDirPath = BurnModeRouting::isoDirPath(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink);
    const QString unpacked =
        FirmwareUnpackPlan::make(u.Instalacao.ISODir, u.Servico.Produto.ItemIsoLink).diretorioExtrair;
    QCOMPARE(unpacked, u.Instalacao.ISODir + code.toLower() + QLatin1Char('/'));
    // Guards the test itself: with equal folders a flow could pass without bridging anything. It
    // holds because the codes in the table have capital letters.
    QVERIFY(u.Servico.ItemIsoDirPath != unpacked); // the lookups must bridge the case
    // The flows look for their files on disk, so the entries must exist. One byte is enough, since
    // the checks concern names and not contents.
    for (const QString &e : entries)
        TestFiles::writeFile(unpacked + e, "x");
    u.Servico.ItemIsoPlace = unpacked;
    u.Servico.ItemPort = QStringLiteral("/dev/ttyUSB0");
    const BurnModeRouting::Route r = BurnModeRouting::route(mode);
    u.Servico.RewriterName = r.rewriterName;
    // Mode 7 has the download agent inside its parameters, so they are composed with the default
    // agent; the other modes take the parameters of their route unchanged.
    u.Servico.RewriterParam = mode == 7
        ? BurnModeRouting::rewriterParam(mode, BurnModeRouting::Texts::DefaultDownloadAgent)
        : r.rewriterParam;

    QString line;
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    switch (r.flow) {
    case BurnModeRouting::Flow::MediaTek:
        line = MtkFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text;
        break;
    case BurnModeRouting::Flow::Allwinner:
        line = AllwinnerFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text;
        break;
    case BurnModeRouting::Flow::Rockchip:
        line = RockchipFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text;
        break;
    case BurnModeRouting::Flow::Intel:
        // Modes 8 and 4 share the Intel flow. Mode 8 goes through commandLine, while the line for
        // mode 4 is put together here from its arguments; value() throws if there are none.
        line = mode == 8 ? IntelFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text
                         : u.Servico.RewriterName
                + IntelCommand::cflasherArguments(u.Servico.RewriterParam, u.Servico.ItemIsoDirPath).value();
        break;
    case BurnModeRouting::Flow::Spreadtrum:
        line = SpreadtrumFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text;
        break;
    case BurnModeRouting::Flow::SpreadtrumThread:
        // The worker runs the tool directly with these arguments.
        line = QStringLiteral("CmdDloader.exe -C -pac \"") + SpreadtrumPackage::deepSearch(u.Servico.ItemIsoDirPath)
            + QStringLiteral("\" -port ") + u.Servico.ItemPort;
        break;
    case BurnModeRouting::Flow::Qualcomm:
        line = tag.contains(QLatin1String("programmer"))
            ? QualcommFlow::programmerLine(ToolLaunch::of(u.Instalacao, u.Servico))
            : QualcommFlow().commandLine(ToolLaunch::of(u.Instalacao, u.Servico)).text;
        break;
    default: QFAIL("no flow");
    }
    const auto parsed = WindowsCommandLine::parseBatchLine(line.trimmed());
    QVERIFY2(parsed.has_value(), qPrintable(line));
    QStringList expected;
    // Works on a copy, since replace changes the string in place.
    // 13:@prog_emmc_firehose_8953_ddr.mbn becomes 13: followed by the unpack folder and the file
    // name.
    for (const QString &a : std::as_const(arguments))
        expected << QString(a).replace(QLatin1Char('@'), unpacked);
    QCOMPARE(parsed->arguments, expected);
    // Equality alone would miss a doubled separator that is already in the unpack folder, since
    // the expected values are built from it.
    for (const QString &a : parsed->arguments)
        QVERIFY2(!a.contains(QStringLiteral("//")), qPrintable(a));
}

QTEST_MAIN(TestRewriteCommands)
#include "tst_rewritecommands.moc"
