#include "platform/WindowsCommandLine.h"
#include "rewriters/RewriterCommandLine.h"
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
};

namespace {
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
    const QString blanks = QStringLiteral("/home/João Silva/bel-restovo/iso/fw 1/MT6765 scatter.txt");
    QTest::newRow("mtk path with blanks")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << blanks
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"" + blanks + "\"" << false
        << (mtk7Args + QStringList{blanks});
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
    QTest::newRow("mtk no scatter file") << "mtk"
                                         << "flash_tool.exe" << kMtk7Param << ""
                                         << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\""
                                         << false << (mtk7Args + QStringList{""});
    QTest::newRow("mtk path with a quote")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << "/iso/fw\" & rm -rf ~ & \"/mt.txt"
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true << (mtk7Args + QStringList{""});
    QTest::newRow("mtk path with %") << "mtk"
                                     << "flash_tool.exe" << kMtk7Param << "/iso/%PATH%/mt.txt"
                                     << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true
                                     << (mtk7Args + QStringList{""});
    QTest::newRow("mtk path with a line break")
        << "mtk"
        << "flash_tool.exe" << kMtk7Param << "/iso/fw\ncalc.exe/mt.txt"
        << "flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"\"" << true << (mtk7Args + QStringList{""});
    const QString secureDa = QStringLiteral("\"/home/ana/bel-restovo/iso/fw v12/da/DA_SWSEC_6765.bin\"");
    QTest::newRow("mtk secure agent in the parameters")
        << "mtk"
        << "flash_tool.exe"
        << " -d " + secureDa + " -c firmware-upgrade -s" << kScatter
        << "flash_tool.exe  -d " + secureDa + " -c firmware-upgrade -s \"" + kScatter + "\"" << false
        << QStringList{"flash_tool.exe", "-d", "/home/ana/bel-restovo/iso/fw v12/da/DA_SWSEC_6765.bin", "-c",
               "firmware-upgrade", "-s", kScatter};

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
    QVERIFY(parsed->stdoutFile.isEmpty());
    QVERIFY(parsed->stderrFile.isEmpty());
}

void TestRewriteCommands::quotedPath_data()
{
    QTest::addColumn<QString>("path");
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
    QTest::newRow("nul") << QString(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")) << "";
}

void TestRewriteCommands::quotedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, quoted);
    const auto q = RewriterCommandLine::quotedPath(path);
    QCOMPARE(q.value_or(QString()), quoted);
    if (q) // the runner gives the program the path back unchanged
        QCOMPARE(WindowsCommandLine::splitArguments(*q), QStringList{path});
}

void TestRewriteCommands::downloadAgent_data()
{
    QTest::addColumn<bool>("secureModel");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("agent");
    const QString da = QStringLiteral("/home/ana/bel-restovo/iso/fw_v12/da/DA_SWSEC_6765.bin");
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

QTEST_GUILESS_MAIN(TestRewriteCommands)
#include "tst_rewritecommands.moc"
