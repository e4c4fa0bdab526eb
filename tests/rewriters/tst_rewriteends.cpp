/*
 * Checks, row by row, what FlowEnds returns for a given end and flow, and which files
 * FirmwareFiles picks out of a firmware folder. Qt Test runs each test slot once per row of the
 * function with the same name plus _data, so a row is a whole case: inputs first, expected values
 * after. The first two tests work on values alone: they fetch the flow's row from FlowTable, pass
 * it on and compare the returned record or kill list. The third writes real files under a
 * temporary folder and compares full paths. The tests share no state, so they can run in any
 * order.
 */
#include "rewriters/FirmwareFiles.h"
#include "rewriters/FlowEnds.h"
#include "support/TestFiles.h"
#include <QTemporaryDir>
#include <QTest>

using FlowEnds::End;
using FlowTable::Flow;

// QTest stores and fetches table cells by meta type, so End and Flow need one before addColumn and
// QFETCH can carry them.
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Flow)

// What each end of a flow records, shows and ends; and the firmware files
// its command line names.
class TestRewriteEnds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_data();
    void records();
    void kills_data();
    void kills();
    void firmwareFiles_data();
    void firmwareFiles();
};

// Each row must stream its cells in the order of the addColumn calls, with the same types; a
// missing or swapped cell is only noticed when the test runs.
void TestRewriteEnds::records_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("lastAction");
    QTest::addColumn<QString>("telemetryStatus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("successScreen");

    const QString erro = QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente");
    // The longer failure text is the short one plus the advice about the power button. The
    // Allwinner, Rockchip and Qualcomm rows expect it, the MediaTek and Intel rows the short one.
    const QString conselho = erro
        + QStringLiteral("\r\n\r\nIMPORTANTE: segure o botao de ligar/desligar por 15 segundos para ter certeza que o "
                         "dispositivo saiu do modo "
                         "de regravação ANTES DE TENTAR NOVAMENTE");
    const QString ok = QStringLiteral("firmware regravado com sucesso");
    const QString nao = QStringLiteral("Firmware não regravado");
    const QString naoEnc = QStringLiteral("Dispositivo não encontrado para regravação");
    const QString canc = QStringLiteral("regravação cancelada pelo usuário");
    // On success one text fills the log line, the last action and the telemetry status. The
    // message is empty because the success screen takes its place.
    QTest::newRow("mediatek success") << End::Success << Flow::MediaTek << "01"
                                      << "000" << ok << ok << ok << "" << true;
    QTest::newRow("allwinner success") << End::Success << Flow::Allwinner << "01"
                                       << "000" << ok << ok << ok << "" << true;
    // In the five failure rows the status, the code 003 and the recorded text stay the same; only
    // the message depends on the flow.
    QTest::newRow("mediatek failure") << End::Failure << Flow::MediaTek << "02"
                                      << "003" << nao << nao << nao << erro << false;
    QTest::newRow("intel failure") << End::Failure << Flow::Intel << "02"
                                   << "003" << nao << nao << nao << erro << false;
    QTest::newRow("allwinner failure") << End::Failure << Flow::Allwinner << "02"
                                       << "003" << nao << nao << nao << conselho << false;
    QTest::newRow("rockchip failure") << End::Failure << Flow::Rockchip << "02"
                                      << "003" << nao << nao << nao << conselho << false;
    QTest::newRow("qualcomm failure") << End::Failure << Flow::Qualcomm << "02"
                                      << "003" << nao << nao << nao << conselho << false;
    QTest::newRow("mediatek not found") << End::NotFound << Flow::MediaTek << "02"
                                        << "002" << naoEnc << naoEnc << naoEnc
                                        << naoEnc + QStringLiteral(", tente novamente") << false;
    QTest::newRow("allwinner not found") << End::NotFound << Flow::Allwinner << "02"
                                         << "002" << naoEnc << naoEnc << naoEnc
                                         << naoEnc + QStringLiteral(", tente novamente") << false;
    // The texts part ways on a cancel: the log line differs from the last action and telemetry
    // status, and the message spells "usuario" without the accent that the log line has. The
    // comparison is exact, so tidying one spelling breaks the row.
    QTest::newRow("spreadtrum cancel") << End::Cancel << Flow::Spreadtrum << "02"
                                       << "007"
                                       << "Cancelado pelo usuário" << canc << canc << "Cancelado pelo usuario" << false;
}

void TestRewriteEnds::records()
{
    QFETCH(End, end);
    QFETCH(Flow, flow);
    QFETCH(QString, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, logLine);
    QFETCH(QString, lastAction);
    QFETCH(QString, telemetryStatus);
    QFETCH(QString, message);
    QFETCH(bool, successScreen);
    const FlowEnds::Record r = FlowEnds::record(end, FlowTable::row(flow));
    QCOMPARE(r.protocolStatus, status);
    QCOMPARE(r.errorCode, errorCode);
    QCOMPARE(r.logLine, logLine);
    QCOMPARE(r.lastAction, lastAction);
    QCOMPARE(r.telemetryStatus, telemetryStatus);
    QCOMPARE(r.message, message);
    QCOMPARE(r.successScreen, successScreen);
    // Has no column of its own, as it follows from the end alone: true for Cancel and NotFound,
    // false for Success and Failure, whatever the flow.
    QCOMPARE(r.messageBeforeLog, end == End::Cancel || end == End::NotFound);
}

// The first three columns are inputs; parameters holds one taskkill argument string per expected
// kill, in order, and shown applies to every kill of the row.
void TestRewriteEnds::kills_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("rewriterName");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("shown");
    QTest::newRow("mediatek success") << End::Success << Flow::MediaTek << "flash_tool.exe"
                                      << QStringList{"/T /F /IM flash_tool.exe"} << false;
    // Same flow as the row above but another program name: the kill follows the name passed in, so
    // SpDT.exe is ended and not flash_tool.exe.
    QTest::newRow("mediatek mode 2 failure")
        << End::Failure << Flow::MediaTek << "SpDT.exe" << QStringList{"/T /F /IM SpDT.exe"} << false;
    QTest::newRow("mediatek not found, window shown")
        << End::NotFound << Flow::MediaTek << "flash_tool.exe" << QStringList{"/T /F /IM flash_tool.exe"} << true;
    QTest::newRow("allwinner success") << End::Success << Flow::Allwinner << "LiveConsole.exe"
                                       << QStringList{"/T /F /IM LiveConsole.exe"} << false;
    // Unlike the other flows tested for NotFound, this one keeps the window hidden and expects the
    // name in lower case. Windows ignores the case of image names, but the comparison here does
    // not.
    QTest::newRow("allwinner not found, hidden")
        << End::NotFound << Flow::Allwinner << "LiveConsole.exe" << QStringList{"/T /F /IM liveconsole.exe"} << false;
    QTest::newRow("rockchip not found, shown")
        << End::NotFound << Flow::Rockchip << "act.exe" << QStringList{"/T /F /IM act.exe"} << true;
    QTest::newRow("intel not found, shown")
        << End::NotFound << Flow::Intel << "cflasher.exe" << QStringList{"/T /F /IM cflasher.exe"} << true;
    // One name goes in and two kills come out, with UpgradeDownload.exe ahead of the program that
    // was passed. In the Qualcomm row below the passed program comes first.
    QTest::newRow("spreadtrum cancel") << End::Cancel << Flow::Spreadtrum << "CmdDloader.exe"
                                       << (QStringList{"/T /F /IM UpgradeDownload.exe", "/T /F /IM CmdDloader.exe"})
                                       << false;
    QTest::newRow("qualcomm failure, both programs")
        << End::Failure << Flow::Qualcomm << "fh_loader.exe"
        << QStringList{"/T /F /IM fh_loader.exe", "/T /F /IM QSaharaServer.exe"} << false;
}

void TestRewriteEnds::kills()
{
    QFETCH(End, end);
    QFETCH(Flow, flow);
    QFETCH(QString, rewriterName);
    QFETCH(QStringList, parameters);
    QFETCH(bool, shown);
    const QList<FlowEnds::Kill> k = FlowEnds::kills(end, FlowTable::row(flow), rewriterName);
    QStringList got;
    for (const FlowEnds::Kill &one : k) {
        QCOMPARE(one.program, QStringLiteral("taskkill.exe"));
        QCOMPARE(one.shown, shown);
        got << one.parameters;
    }
    // Comparing the collected list checks number and order as well. The loop alone would pass on
    // an empty result, since its checks would never run.
    QCOMPARE(got, parameters);
}

// All three lookups run on each row, so an empty cell is a check too: that lookup must find
// nothing among the row's files.
void TestRewriteEnds::firmwareFiles_data()
{
    QTest::addColumn<QStringList>("files"); // relative to the firmware folder
    QTest::addColumn<QString>("scatter");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("agent");

    QTest::newRow("nothing") << QStringList{"readme.txt"} << ""
                             << ""
                             << "";
    QTest::newRow("scatter two folders deep")
        << QStringList{"a/b/MT6765_Android_scatter.txt", "a/notes.txt"} << "a/b/MT6765_Android_scatter.txt"
        << ""
        << "";
    // The later folder wins over the earlier one, but inside it the first name is taken:
    // two/MT6765_a.txt, although two/mt6765_b.txt is written before it. Neither of those names
    // contains "scatter", so the word is not required.
    QTest::newRow("scatter: last folder, first file in it")
        << QStringList{"one/mt6580_scatter.txt", "two/mt6765_b.txt", "two/MT6765_a.txt"} << "two/MT6765_a.txt"
        << ""
        << "";
    QTest::newRow("scatter: a folder named like one is not a file") << QStringList{"x/mt_dir.txt/keep.bin"} << ""
                                                                    << ""
                                                                    << "";
    // Here the last name wins inside the folder as well: second.img comes after boot.IMG, and
    // folder b after folder a.
    QTest::newRow("two images: the last one") << QStringList{"a/first.img", "b/second.img", "b/boot.IMG"} << ""
                                              << "b/second.img"
                                              << "";
    QTest::newRow("secure agent in da") << QStringList{"da/DA_SWSEC_6765.bin", "images/system.img"} << ""
                                        << "images/system.img"
                                        << "da/DA_SWSEC_6765.bin";
}

void TestRewriteEnds::firmwareFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QString, scatter);
    QFETCH(QString, image);
    QFETCH(QString, agent);
    QTemporaryDir dir;
    // Blanks and an ampersand in the folder name must come through the search unchanged. The
    // closing slash lets the relative names be appended directly.
    const QString root = dir.path() + QStringLiteral("/fw v12 & co/");
    // Each file gets the same one-letter content, so only its name and place can decide the
    // result.
    for (const QString &f : files)
        QVERIFY(TestFiles::writeFile(root + f, "x"));
    // Keeps an empty cell empty. Plain joining would turn "nothing found" into the path of the
    // root folder and the comparison would fail.
    auto full = [&](const QString &rel) { return rel.isEmpty() ? QString() : root + rel; };
    QCOMPARE(FirmwareFiles::scatterFile(root), full(scatter));
    QCOMPARE(FirmwareFiles::allwinnerImage(root), full(image));
    QCOMPARE(FirmwareFiles::secureDownloadAgent(root), full(agent));
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestRewriteEnds)
#include "tst_rewriteends.moc"
