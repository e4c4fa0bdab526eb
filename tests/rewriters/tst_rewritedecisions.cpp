/*
 * Checks, table row by table row, how a rewriting run is decided: which flow a burn mode selects,
 * which limits that flow carries, and which verdict follows from the elapsed time, the presence of
 * the device or tool and the tool's exit status. Time comes from a manual clock or from plain
 * numbers, so hours of waiting pass in an instant and each boundary can be hit exactly. Most judge
 * cases take their limits from FlowTable through one helper, so a change in that table shifts
 * their expected verdicts too. Platform queries are answered by fakes or by a temporary directory,
 * and the local state is rebuilt for each row.
 */
#include "platform/Clock.h"
#include "rewriters/Countdown.h"
#include "rewriters/DeviceWait.h"
#include "rewriters/FlowTable.h"
#include "rewriters/RewriteJudge.h"
#include "platform/linux/LinuxWmi.h"
#include "rewriters/ToolProcess.h"
#include "rewriters/UsbDetection.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using FlowTable::Flow;
using RewriteJudge::Verdict;

// QTest stores data columns as QVariant, so each custom type used in addColumn or QFETCH needs a
// metatype. The macros have to stand at global scope and ahead of the first function that uses the
// type.
Q_DECLARE_METATYPE(Flow)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(RewriteJudge::End)
Q_DECLARE_METATYPE(DeviceWait::Outcome)

namespace {
// Turns a flow's table row into the limits the judge takes. With shortBand set, earlyBand may
// choose a shorter band, but only for a flow that has one: Spreadtrum then accepts an end at 45 s,
// while Allwinner still rejects it.
RewriteJudge::Limits limitsOf(Flow flow, bool shortBand = false)
{
    const FlowTable::Row &r = FlowTable::row(flow);
    // A flow without a time limit yields 0 here. SpreadtrumThread is the one such flow in the rows
    // below, and no judge case uses it, so these tests do not settle how the judge treats a limit
    // of 0.
    return {FlowTable::earlyBand(r, shortBand), r.limitS.value_or(0)};
}
} // namespace

// The decisions of the writing phase apart from the screens: the flow
// table, the judge, the countdown label and the wait for the device.
class TestRewriteDecisions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs each private slot as a test and calls the slot of the same name plus _data first
    // to fill its rows. The names must therefore match exactly; a renamed test without its _data
    // partner would find no columns to fetch.
    void flowForBurnMode_data();
    void flowForBurnMode();
    void flowRows_data();
    void flowRows();
    void judge_data();
    void judge();
    void judgeOverTheWritingPhase_data();
    void judgeOverTheWritingPhase();
    void presenceTest_data();
    void presenceTest();
    void presenceTestAsksThePlatformEachTime();
    void countdownTick_data();
    void countdownTick();
    void countdownText_data();
    void countdownText();
    void countdownCountsUpPastZero();
    void deviceWait_data();
    void deviceWait();
    void judgeLedByTheTool_data();
    void judgeLedByTheTool();
    void judgeReadsPresenceOnce_data();
    void judgeReadsPresenceOnce();
    void toolEndReason_data();
    void toolEndReason();
    void waitEndsWhenTheToolIsGone();
    void failedDeviceQueryIsUnknown();
    void toolOutputTail();
};

void TestRewriteDecisions::flowForBurnMode_data()
{
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<int>("flow"); // -1: no rewrite flow
    // Pairs of burn mode and expected flow. Several modes share one flow, and the modes mapped to
    // -1 must be turned down. In the last pair the first -1 is itself a burn mode passed in,
    // showing that a negative mode is refused like an unlisted one.
    const QList<std::pair<int, int>> modes{{0, int(Flow::Allwinner)}, {11, int(Flow::Allwinner)},
        {1, int(Flow::Rockchip)}, {2, int(Flow::MediaTek)}, {7, int(Flow::MediaTek)}, {13, int(Flow::MediaTek)},
        {16, int(Flow::MediaTek)}, {4, int(Flow::Intel)}, {8, int(Flow::Intel)}, {6, int(Flow::Spreadtrum)},
        {12, int(Flow::Spreadtrum)}, {14, int(Flow::SpreadtrumThread)}, {9, int(Flow::Qualcomm)}, {3, -1}, {5, -1},
        {10, -1}, {15, -1}, {99, -1}, {-1, -1}};
    for (const auto &[mode, flow] : modes)
        QTest::addRow("mode %d", mode) << mode << flow;
}

void TestRewriteDecisions::flowForBurnMode()
{
    QFETCH(int, burnMode);
    QFETCH(int, flow);
    const auto found = FlowTable::forBurnMode(burnMode);
    // An empty result is folded to -1 so that found and refused modes fit one int column. This
    // holds as long as no Flow enumerator has the value -1.
    QCOMPARE(found ? int(*found) : -1, flow);
}

void TestRewriteDecisions::flowRows_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("rewriterName");
    QTest::addColumn<QString>("commandFile");
    QTest::addColumn<int>("waitLimitS");
    QTest::addColumn<int>("countdownMinutes");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("earlyBandS"); // -1: none
    QTest::addColumn<int>("limitS"); // -1: none
    QTest::addColumn<QStringList>("killed");
    QTest::addColumn<bool>("failureAdvice");

    QTest::newRow("MediaTek") << Flow::MediaTek << "flash_tool.exe"
                              << "MtkRG.bat" << 1200 << 12 << 720 << 40 << 720 << QStringList{"flash_tool.exe"}
                              << false;
    // Same flow as the row above with another rewriter name. Only the killed program differs,
    // which shows that the flow's kill list follows the name passed in and is not a fixed program.
    QTest::newRow("MediaTek SpDT") << Flow::MediaTek << "SpDT.exe"
                                   << "MtkRG.bat" << 1200 << 12 << 720 << 40 << 720 << QStringList{"SpDT.exe"} << false;
    QTest::newRow("Allwinner") << Flow::Allwinner << "LiveConsole.exe"
                               << "RgAllWinner.bat" << 1200 << 10 << 600 << 90 << 600 << QStringList{"LiveConsole.exe"}
                               << true;
    // The one row whose bar does not match its countdown: 12 minutes are 720 s, yet the bar runs
    // to 900, the same as the time limit. In the other rows barMaximum equals countdownMinutes
    // times 60, so a change to one calls for a change to the other.
    QTest::newRow("Rockchip") << Flow::Rockchip << "act.exe"
                              << "RgRockchip.bat" << 1200 << 12 << 900 << -1 << 900 << QStringList{"act.exe"} << true;
    // The limit of 470 s lies 10 s below the 480 s of the countdown and bar, so a hanging run is
    // timed out before the label reaches zero. The Qualcomm row has the same gap.
    QTest::newRow("Intel") << Flow::Intel << "DownloadTool.exe"
                           << "regrava.bat" << 100 << 8 << 480 << 90 << 470 << QStringList{"DownloadTool.exe"} << false;
    QTest::newRow("Spreadtrum") << Flow::Spreadtrum << "CmdDloader.exe"
                                << "RgSpreadstrum.bat" << 1200 << 20 << 1200 << 90 << 1200
                                << QStringList{"UpgradeDownload.exe", "CmdDloader.exe"} << true;
    // The row with neither early band nor limit. Its waitLimitS of 0 also means that it has no
    // device wait, so its waitTest has to be None.
    QTest::newRow("Spreadtrum thread") << Flow::SpreadtrumThread << "CmdDloader.exe"
                                       << "" << 0 << 15 << 900 << -1 << -1 << QStringList{"UpgradeDownload.exe"}
                                       << true;
    QTest::newRow("Qualcomm") << Flow::Qualcomm << "fh_loader.exe"
                              << "RgServerQsahara.bat" << 0 << 8 << 480 << 90 << 470
                              << QStringList{"fh_loader.exe", "QSaharaServer.exe"} << true;
}

void TestRewriteDecisions::flowRows()
{
    QFETCH(Flow, flow);
    QFETCH(QString, rewriterName);
    QFETCH(QString, commandFile);
    QFETCH(int, waitLimitS);
    QFETCH(int, countdownMinutes);
    QFETCH(int, barMaximum);
    QFETCH(int, earlyBandS);
    QFETCH(int, limitS);
    QFETCH(QStringList, killed);
    QFETCH(bool, failureAdvice);
    const FlowTable::Row &r = FlowTable::row(flow);
    QCOMPARE(r.flow, flow);
    // value(0) gives a default-constructed element when the list is empty, where an index access
    // would be out of range. Only the first command file is compared by name; later ones are
    // covered just by the size check that follows.
    QCOMPARE(r.commandFiles.value(0), commandFile);
    QCOMPARE(r.startNames.size(), r.commandFiles.size());
    QCOMPARE(r.waitLimitS, waitLimitS);
    QCOMPARE(r.countdownMinutes, countdownMinutes);
    QCOMPARE(r.barMaximum, barMaximum);
    QCOMPARE(r.earlyBandS.value_or(-1), earlyBandS);
    QCOMPARE(r.limitS.value_or(-1), limitS);
    // Each kill entry is resolved against the rewriter name before comparing. The lists are
    // compared in order, so for Spreadtrum UpgradeDownload.exe has to come before CmdDloader.exe.
    QStringList names;
    for (const ToolName &t : r.killedAtEnds)
        names << t.resolve(rewriterName);
    QCOMPARE(names, killed);
    QCOMPARE(r.failureAdvice, failureAdvice);
    // A flow that waits for the device names its test; one without a wait none.
    QCOMPARE(r.waitTest == UsbDetection::DeviceTest::None, waitLimitS == 0);
    // A run that ends in time can only succeed between the band and the limit, so the band must be
    // the smaller. Rows lacking either value, such as Rockchip, have nothing to compare.
    if (r.earlyBandS && r.limitS)
        QVERIFY(*r.earlyBandS < *r.limitS);
}

void TestRewriteDecisions::judge_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<bool>("shortBand");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<bool>("stillWorking");
    QTest::addColumn<Verdict>("verdict");

    // MediaTek: E 40 s, L 720 s, the device on USB.
    QTest::newRow("mtk gone at 30 s") << Flow::MediaTek << false << qint64(30000) << false << Verdict::FailedEarly;
    // Elapsed time is cut to whole seconds before it is judged: 39999 ms count as 39 s, which is
    // below the band of 40, while 40000 ms count as 40 and pass. The band is thus exclusive at its
    // upper end.
    QTest::newRow("mtk gone at 39.999 s") << Flow::MediaTek << false << qint64(39999) << false << Verdict::FailedEarly;
    QTest::newRow("mtk gone at 40 s") << Flow::MediaTek << false << qint64(40000) << false << Verdict::Succeeded;
    QTest::newRow("mtk present at 39 s") << Flow::MediaTek << false << qint64(39000) << true << Verdict::KeepGoing;
    QTest::newRow("mtk gone at 60 s") << Flow::MediaTek << false << qint64(60000) << false << Verdict::Succeeded;
    // The limit itself still belongs to the run: 720999 ms are cut to 720 s, which does not exceed
    // 720. The next row, at 721 s, is the first full second past it.
    QTest::newRow("mtk present at 720.999 s")
        << Flow::MediaTek << false << qint64(720999) << true << Verdict::KeepGoing;
    QTest::newRow("mtk present at 721 s") << Flow::MediaTek << false << qint64(721000) << true << Verdict::TimedOut;
    // The limit outranks absence. At 725 s the device is gone, which within the limit would mean
    // success, but the run has already overrun and stays a timeout.
    QTest::newRow("mtk gone only after the limit")
        << Flow::MediaTek << false << qint64(725000) << false << Verdict::TimedOut;
    // Allwinner: E 90 s, L 600 s, the tool running.
    QTest::newRow("allwinner tool ends at 20 s")
        << Flow::Allwinner << false << qint64(20000) << false << Verdict::FailedEarly;
    QTest::newRow("allwinner tool ends at 60 s")
        << Flow::Allwinner << false << qint64(60000) << false << Verdict::FailedEarly;
    QTest::newRow("allwinner tool ends at 89 s")
        << Flow::Allwinner << false << qint64(89000) << false << Verdict::FailedEarly;
    QTest::newRow("allwinner tool ends at 90 s")
        << Flow::Allwinner << false << qint64(90000) << false << Verdict::Succeeded;
    QTest::newRow("allwinner tool ends at 300 s")
        << Flow::Allwinner << false << qint64(300000) << false << Verdict::Succeeded;
    QTest::newRow("allwinner running at 600 s")
        << Flow::Allwinner << false << qint64(600000) << true << Verdict::KeepGoing;
    QTest::newRow("allwinner running at 605 s")
        << Flow::Allwinner << false << qint64(605000) << true << Verdict::TimedOut;
    // Rockchip: no early band, L 900 s.
    QTest::newRow("rockchip tool ends at 2 s")
        << Flow::Rockchip << false << qint64(2000) << false << Verdict::Succeeded;
    // Without an early band there is no minimum duration, so a tool already gone at 0 s counts as
    // a success. The exit status, which the judge can also be given, is what tells a refused start
    // apart; this overload does not receive it.
    QTest::newRow("rockchip tool ends at 0 s") << Flow::Rockchip << false << qint64(0) << false << Verdict::Succeeded;
    QTest::newRow("rockchip running at 900 s")
        << Flow::Rockchip << false << qint64(900000) << true << Verdict::KeepGoing;
    QTest::newRow("rockchip running at 905 s")
        << Flow::Rockchip << false << qint64(905000) << true << Verdict::TimedOut;
    // Intel: E 90 s, L 470 s.
    QTest::newRow("intel tool ends at 60 s") << Flow::Intel << false << qint64(60000) << false << Verdict::FailedEarly;
    QTest::newRow("intel tool ends at 95 s") << Flow::Intel << false << qint64(95000) << false << Verdict::Succeeded;
    QTest::newRow("intel running at 475 s") << Flow::Intel << false << qint64(475000) << true << Verdict::TimedOut;
    // Spreadtrum: the button models' shorter early band.
    QTest::newRow("spreadtrum ends at 45 s")
        << Flow::Spreadtrum << false << qint64(45000) << false << Verdict::FailedEarly;
    // Together with the next row this pins the shorter band: 45 s must pass and 39 s must fail, so
    // the band lies above 39 and at most at 45. With the normal band of 90 s both would be early
    // failures.
    QTest::newRow("spreadtrum button model ends at 45 s")
        << Flow::Spreadtrum << true << qint64(45000) << false << Verdict::Succeeded;
    QTest::newRow("spreadtrum button model ends at 39 s")
        << Flow::Spreadtrum << true << qint64(39000) << false << Verdict::FailedEarly;
    QTest::newRow("short band only where a flow has one")
        << Flow::Allwinner << true << qint64(45000) << false << Verdict::FailedEarly;
    // Qualcomm: E 90 s, L 470 s.
    QTest::newRow("qualcomm running at 471 s")
        << Flow::Qualcomm << false << qint64(471000) << true << Verdict::TimedOut;
}

void TestRewriteDecisions::judge()
{
    QFETCH(Flow, flow);
    QFETCH(bool, shortBand);
    QFETCH(qint64, elapsedMs);
    QFETCH(bool, stillWorking);
    QFETCH(Verdict, verdict);
    // A start other than zero makes the test fail if the judge's time were taken from the raw tick
    // count instead of the difference.
    const qint64 start = 123456; // the tick count when the writing phase began
    const qint64 e = RewriteJudge::elapsedSeconds(start, start + elapsedMs);
    QCOMPARE(RewriteJudge::judge(e, stillWorking, limitsOf(flow, shortBand)), verdict);
}

// The judge every 5 s over a whole writing phase, the device or tool going
// away at `goneAtS` (-1: never): the first tick that decides, and what.
void TestRewriteDecisions::judgeOverTheWritingPhase_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<int>("goneAtS");
    QTest::addColumn<int>("decidedAtS");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("mtk leaves at 30 s") << Flow::MediaTek << 30 << 30 << Verdict::FailedEarly;
    QTest::newRow("mtk leaves at 37 s") << Flow::MediaTek << 37 << 40 << Verdict::Succeeded;
    QTest::newRow("mtk leaves at 58 s") << Flow::MediaTek << 58 << 60 << Verdict::Succeeded;
    QTest::newRow("mtk stays") << Flow::MediaTek << -1 << 725 << Verdict::TimedOut;
    QTest::newRow("rockchip tool ends at 2 s") << Flow::Rockchip << 2 << 5 << Verdict::Succeeded;
    QTest::newRow("rockchip tool hangs") << Flow::Rockchip << -1 << 905 << Verdict::TimedOut;
    QTest::newRow("allwinner tool ends at 86 s") << Flow::Allwinner << 86 << 90 << Verdict::Succeeded;
    QTest::newRow("intel tool ends at 84 s") << Flow::Intel << 84 << 85 << Verdict::FailedEarly;
}

void TestRewriteDecisions::judgeOverTheWritingPhase()
{
    QFETCH(Flow, flow);
    QFETCH(int, goneAtS);
    QFETCH(int, decidedAtS);
    QFETCH(Verdict, verdict);
    ManualClock clock;
    const qint64 start = clock.tickCount();
    for (int tick = 0; tick < 1000; ++tick) {
        // The clock moves before the first judgement, so the earliest verdict falls at 5 s. A
        // Rockchip tool that ends at 2 s is therefore decided at 5, and a MediaTek device that
        // leaves at 37 s is seen present at 35 and gone at 40, just late enough to succeed.
        clock.advance(RewriteJudge::kJudgeIntervalMs);
        const qint64 e = RewriteJudge::elapsedSeconds(start, clock.tickCount());
        // Absence begins at goneAtS itself, not one tick later: a device leaving at 30 s is
        // already missing at the 30 s tick.
        const bool present = goneAtS < 0 || e < goneAtS;
        const Verdict v = RewriteJudge::judge(e, present, limitsOf(flow));
        // The first verdict other than KeepGoing ends the case, as both its time and its kind are
        // checked here. A hanging MediaTek run passes the tick at 720 s, which is still within the
        // limit, and is decided at 725.
        if (v != Verdict::KeepGoing) {
            QCOMPARE(e, qint64(decidedAtS));
            QCOMPARE(v, verdict);
            return;
        }
    }
    // Reached only if 1000 ticks, 5000 s of manual time, bring no verdict. The longest case ends
    // at 905 s, so the bound keeps a judge that never decides from looping forever without cutting
    // a valid case short.
    QFAIL("the judge never decided");
}

void TestRewriteDecisions::presenceTest_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("rewriterName");
    QTest::addColumn<bool>("devicePresent");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("stillWorking");

    const QStringList idle{"systemd", "Xorg", "restovo"};
    QTest::newRow("mtk device present") << Flow::MediaTek << "flash_tool.exe" << true << idle << true;
    // MediaTek is judged by the device alone. The running tool in the captions must not keep the
    // run alive; the Allwinner rows below show the reverse, where the device has no say.
    QTest::newRow("mtk device gone, tool still running")
        << Flow::MediaTek << "flash_tool.exe" << false << QStringList{"flash_tool.exe"} << false;
    QTest::newRow("allwinner tool running")
        << Flow::Allwinner << "LiveConsole.exe" << false << (idle + QStringList{"LiveConsole.exe"}) << true;
    QTest::newRow("allwinner caption upper case")
        << Flow::Allwinner << "LiveConsole.exe" << false << QStringList{"LIVECONSOLE.EXE"} << true;
    QTest::newRow("allwinner device alone is not the tool")
        << Flow::Allwinner << "LiveConsole.exe" << true << idle << false;
    // The tool name is looked for inside each caption without regard to case, so act.exe is found
    // in CONTACT.EXE. An unrelated program whose caption contains the name therefore counts as the
    // tool still working.
    QTest::newRow("rockchip: CONTACT.EXE counts as act.exe")
        << Flow::Rockchip << "act.exe" << false << QStringList{"CONTACT.EXE"} << true;
    QTest::newRow("rockchip gone") << Flow::Rockchip << "act.exe" << false << idle << false;
    QTest::newRow("intel: RewriterName of mode 8")
        << Flow::Intel << "DownloadTool.exe" << false << QStringList{"DownloadTool.exe"} << true;
    // The name searched for is the rewriter name passed in. With cflasher.exe expected, a running
    // DownloadTool.exe does not count, although it is the right tool for the row above.
    QTest::newRow("intel: another mode's tool")
        << Flow::Intel << "cflasher.exe" << false << QStringList{"DownloadTool.exe"} << false;
    // Flows with two programs are still working while either one runs. Here the caption differs
    // from the rewriter name, and the Qualcomm row after it does the same with QSaharaServer.exe.
    QTest::newRow("spreadtrum: the second program")
        << Flow::Spreadtrum << "CmdDloader.exe" << false << QStringList{"UpgradeDownload.exe"} << true;
    QTest::newRow("qualcomm: programmer stage")
        << Flow::Qualcomm << "fh_loader.exe" << false << QStringList{"QSaharaServer.exe"} << true;
    QTest::newRow("qualcomm: both ended") << Flow::Qualcomm << "fh_loader.exe" << false << idle << false;
}

void TestRewriteDecisions::presenceTest()
{
    QFETCH(Flow, flow);
    QFETCH(QString, rewriterName);
    QFETCH(bool, devicePresent);
    QFETCH(QStringList, captions);
    QFETCH(bool, stillWorking);
    QCOMPARE(RewriteJudge::stillWorking(FlowTable::row(flow), rewriterName, devicePresent, captions), stillWorking);
}

void TestRewriteDecisions::presenceTestAsksThePlatformEachTime()
{
    // stillWorkingNow takes no platform argument, so its queries reach the fakes through the
    // TestPlatform set up here, which has to exist before the first call.
    TestPlatform platform;
    const FlowTable::Row &mtk = FlowTable::row(Flow::MediaTek);
    platform.wmi->setRows(QStringLiteral("Win32_PnPEntity"),
        {WmiRow{{QStringLiteral("DeviceID"), QStringLiteral("USB\\VID_0E8D&PID_2001\\1")}}});
    QCOMPARE(RewriteJudge::stillWorkingNow(mtk, QStringLiteral("flash_tool.exe")), std::optional<bool>(true));
    // Emptying the device list between two identical calls proves that the answer is queried
    // afresh; a remembered first result would still say true. The query itself succeeds, so the
    // result is a definite false and not an empty optional.
    platform.wmi->setRows(QStringLiteral("Win32_PnPEntity"), {});
    QCOMPARE(RewriteJudge::stillWorkingNow(mtk, QStringLiteral("flash_tool.exe")), std::optional<bool>(false));

    const FlowTable::Row &allwinner = FlowTable::row(Flow::Allwinner);
    platform.processes->running = {{41, 1, QStringLiteral("LiveConsole.exe")}};
    QCOMPARE(RewriteJudge::stillWorkingNow(allwinner, QStringLiteral("LiveConsole.exe")), std::optional<bool>(true));
    platform.processes->running.clear();
    QCOMPARE(RewriteJudge::stillWorkingNow(allwinner, QStringLiteral("LiveConsole.exe")), std::optional<bool>(false));
}

void TestRewriteDecisions::countdownTick_data()
{
    using RewriteJudge::End;
    QTest::addColumn<bool>("finalizouMal");
    QTest::addColumn<bool>("fimRegravacao");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<bool>("cancelButton");
    QTest::addColumn<End>("end");
    QTest::newRow("nothing yet") << false << false << false << true << End::None;
    QTest::newRow("failure") << true << false << false << false << End::Failure;
    QTest::newRow("success") << false << true << false << false << End::Success;
    // Several flags can be set at the same tick, so their order matters: failure comes before
    // success, and success before cancel. A run that has finished is thus not reported as
    // cancelled because of a late click.
    QTest::newRow("failure before success") << true << true << false << false << End::Failure;
    QTest::newRow("success before cancel") << false << true << true << true << End::Success;
    QTest::newRow("cancel") << false << false << true << true << End::Cancel;
    // An abort request counts only while the cancel button is available; otherwise the tick goes
    // on as if nothing had happened.
    QTest::newRow("no cancel without the button") << false << false << true << false << End::None;
}

void TestRewriteDecisions::countdownTick()
{
    QFETCH(bool, finalizouMal);
    QFETCH(bool, fimRegravacao);
    QFETCH(bool, abort);
    QFETCH(bool, cancelButton);
    QFETCH(RewriteJudge::End, end);
    QCOMPARE(RewriteJudge::endToAct(finalizouMal, fimRegravacao, abort, cancelButton), end);
}

void TestRewriteDecisions::countdownText_data()
{
    QTest::addColumn<qint64>("remainingMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("start of 12 minutes") << qint64(720000) << "00:12:00";
    // Milliseconds are dropped, not rounded: 719600 ms are 719 full seconds, hence 11:59.
    QTest::newRow("part of a second dropped") << qint64(719600) << "00:11:59";
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    // Past zero the label shows the size of the overrun without a sign. Cutting goes toward zero,
    // so -400 ms still read 00:00:00 and -1200 ms read 00:00:01; rounding down would show a second
    // too many.
    QTest::newRow("just past zero") << qint64(-400) << "00:00:00";
    QTest::newRow("a second past zero") << qint64(-1200) << "00:00:01";
    QTest::newRow("three minutes past zero") << qint64(-180000) << "00:03:00";
    QTest::newRow("an hour") << qint64(3723000) << "01:02:03";
}

void TestRewriteDecisions::countdownText()
{
    QFETCH(qint64, remainingMs);
    QFETCH(QString, text);
    QCOMPARE(Countdown::text(remainingMs), text);
}

// Rockchip: a 12-minute countdown and a 900-s limit; the label reaches zero
// at 720 s and counts up to three minutes by 900 s.
void TestRewriteDecisions::countdownCountsUpPastZero()
{
    ManualClock clock;
    const QDateTime zero = Countdown::zeroAt(clock.now(), FlowTable::row(Flow::Rockchip).countdownMinutes);
    QStringList labels;
    // The label taken after s ticks is stored at index s - 1, which is why the checks below
    // subtract one. Seconds 719 and 721 both read 00:00:01, one before zero and one after it.
    for (int s = 1; s <= 900; ++s) {
        clock.advance(RewriteJudge::kTickIntervalMs);
        labels << Countdown::text(zero, clock.now());
    }
    QCOMPARE(labels.first(), QStringLiteral("00:11:59"));
    QCOMPARE(labels.at(719 - 1), QStringLiteral("00:00:01"));
    QCOMPARE(labels.at(720 - 1), QStringLiteral("00:00:00"));
    QCOMPARE(labels.at(721 - 1), QStringLiteral("00:00:01"));
    QCOMPARE(labels.last(), QStringLiteral("00:03:00"));
}

void TestRewriteDecisions::deviceWait_data()
{
    using DeviceWait::Outcome;
    QTest::addColumn<int>("limitS");
    QTest::addColumn<int>("appearsAtMs"); // -1: never
    QTest::addColumn<int>("abortAtMs"); // -1: never
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("endedAtMs");
    QTest::newRow("present at once") << 1200 << 0 << -1 << Outcome::Found << qint64(500);
    QTest::newRow("plugged after 42 s") << 1200 << 42000 << -1 << Outcome::Found << qint64(42500);
    // Elapsed time is compared in whole seconds and must exceed the limit, so a limit of 1200 s
    // runs out at 1201000 ms, not at 1200000.
    QTest::newRow("never plugged") << 1200 << -1 << -1 << Outcome::NotFound << qint64(1201000);
    // A found device beats the expired limit. The test at 100500 ms sees it, the decision falls at
    // 101000 ms, already 101 s against a limit of 100, and the result is still Found. In the next
    // row the device appears only at 101000 ms, after the last test, and is missed.
    QTest::newRow("intel: plugged at 100.5 s") << 100 << 100500 << -1 << Outcome::Found << qint64(101000);
    QTest::newRow("intel: plugged at 101 s is too late") << 100 << 101000 << -1 << Outcome::NotFound << qint64(101000);
    QTest::newRow("cancelled") << 1200 << -1 << 10000 << Outcome::Aborted << qint64(10000);
    QTest::newRow("cancel wins over a device at the same poll")
        << 1200 << 9500 << 10000 << Outcome::Aborted << qint64(10000);
}

void TestRewriteDecisions::deviceWait()
{
    QFETCH(int, limitS);
    QFETCH(int, appearsAtMs);
    QFETCH(int, abortAtMs);
    QFETCH(DeviceWait::Outcome, outcome);
    QFETCH(qint64, endedAtMs);
    ManualClock clock;
    int tests = 0;
    int pumps = 0;
    auto present = [&] {
        // Counts the device queries, so that the checks after the loop can show that there was
        // exactly one per poll. The comparison uses the absolute tick count, which works because
        // the manual clock starts at zero, as the check of endedAtMs also requires.
        ++tests;
        return appearsAtMs >= 0 && clock.tickCount() >= appearsAtMs;
    };
    auto aborted = [&] { return abortAtMs >= 0 && clock.tickCount() >= abortAtMs; };
    // The flow screen's timer: test, 500 ms (window events run), decide.
    const qint64 start = clock.tickCount();
    std::optional<DeviceWait::Outcome> ended;
    while (!ended) {
        // The device is tested before the clock moves and the cancel flag is read after it. That
        // order makes a device present from the start end the wait at 500 ms, and lets a cancel at
        // 10000 ms override a device found at 9500 ms.
        const bool found = present();
        clock.advance(DeviceWait::kPollIntervalMs);
        ++pumps;
        ended = DeviceWait::decide(found, aborted(), clock.tickCount() - start, limitS);
    }
    QCOMPARE(*ended, outcome);
    QCOMPARE(clock.tickCount(), endedAtMs);
    // One query per interval: a wait ended at 42500 ms must have made 85 tests. A second query
    // within a poll would break the count.
    QCOMPARE(tests, int(endedAtMs / DeviceWait::kPollIntervalMs));
    QCOMPARE(pumps, tests); // messages run after every poll
}

namespace {
using ToolState = RewriteJudge::ToolEnd::State;
// Builds the tool state for the data rows. The code has a meaning only for Ended; the other states
// leave it at 0.
RewriteJudge::ToolEnd tool(ToolState state, quint32 code = 0)
{
    return {state, code};
}
} // namespace
// Placed here because the macro may not stand inside the unnamed namespace, and the next function
// already needs the type for its column.
Q_DECLARE_METATYPE(RewriteJudge::ToolEnd)

void TestRewriteDecisions::judgeLedByTheTool_data()
{
    QTest::addColumn<qint64>("e");
    QTest::addColumn<RewriteJudge::ToolEnd>("tool");
    QTest::addColumn<int>("presence"); // 1 present, 0 absent, -1 unknown (a failed query)
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<Verdict>("verdict");
    // A tool known to have failed ends the run whatever the band.
    QTest::newRow("rockchip: act refused at 4 s")
        << qint64(4) << tool(ToolState::Ended, 2) << 0 << Flow::Rockchip << Verdict::ToolFailed;
    QTest::newRow("intel: failure status at 150 s")
        << qint64(150) << tool(ToolState::Ended, 1) << 0 << Flow::Intel << Verdict::ToolFailed;
    // A failed tool is decided ahead of presence: the device is still there and the time is within
    // the limit, which alone would give KeepGoing.
    QTest::newRow("mediatek: never started, device still there")
        << qint64(60) << tool(ToolState::NeverStarted) << 1 << Flow::MediaTek << Verdict::ToolFailed;
    // Status 0 or a tool still running: presence decides as before.
    QTest::newRow("intel: status 0 at 150 s")
        << qint64(150) << tool(ToolState::Ended, 0) << 0 << Flow::Intel << Verdict::Succeeded;
    QTest::newRow("allwinner: status 0 at 20 s")
        << qint64(20) << tool(ToolState::Ended, 0) << 0 << Flow::Allwinner << Verdict::FailedEarly;
    QTest::newRow("mediatek: running, device gone at 60 s")
        << qint64(60) << tool(ToolState::Running) << 0 << Flow::MediaTek << Verdict::Succeeded;
    QTest::newRow("qualcomm: no tool of ours watched")
        << qint64(100) << tool(ToolState::Unwatched) << 0 << Flow::Qualcomm << Verdict::Succeeded;
    // The process list taken between the tool's end and its command file's:
    // the status decides at the next tick, not the empty list.
    QTest::newRow("rockchip: act gone, its command file still running")
        << qint64(4) << tool(ToolState::Running) << 0 << Flow::Rockchip << Verdict::KeepGoing;
    QTest::newRow("rockchip: act and its command file ended with status 0")
        << qint64(4) << tool(ToolState::Ended, 0) << 0 << Flow::Rockchip << Verdict::Succeeded;
    // A failed device query is not absence.
    QTest::newRow("mediatek: query failed at 60 s")
        << qint64(60) << tool(ToolState::Running) << -1 << Flow::MediaTek << Verdict::Unknown;
    QTest::newRow("mediatek: query failed at 20 s")
        << qint64(20) << tool(ToolState::Running) << -1 << Flow::MediaTek << Verdict::Unknown;
    // The limit is checked whether or not presence is known, so a query that keeps failing cannot
    // hold a run open for good: at 725 s Unknown gives way to TimedOut.
    QTest::newRow("mediatek: query failing past the limit")
        << qint64(725) << tool(ToolState::Running) << -1 << Flow::MediaTek << Verdict::TimedOut;
}

void TestRewriteDecisions::judgeLedByTheTool()
{
    QFETCH(qint64, e);
    // This local hides the helper function of the same name for the rest of the method.
    QFETCH(RewriteJudge::ToolEnd, tool);
    QFETCH(int, presence);
    QFETCH(Flow, flow);
    QFETCH(Verdict, verdict);
    // As the progress screen asks it: settled by the tool it started.
    const auto p = [presence, tool, flow]() -> std::optional<bool> {
        // Maps the int column to three states: -1 to an empty optional, 1 to true and 0 to false.
        // The outer check keeps a failed query from turning into false, which would read as a
        // device that has left.
        const std::optional<bool> seen = presence < 0 ? std::nullopt : std::optional<bool>(presence == 1);
        return RewriteJudge::settledPresence(FlowTable::row(flow).presence, seen, tool);
    };
    QCOMPARE(RewriteJudge::judge(e, tool, p, limitsOf(flow)), verdict);
    // Unknown, like KeepGoing and Succeeded, must not count as a failure, since it only means that
    // this tick could not tell.
    QCOMPARE(RewriteJudge::isFailure(verdict),
        verdict == Verdict::ToolFailed || verdict == Verdict::TimedOut || verdict == Verdict::FailedEarly);
}

// The tool or device may go while the judge looks: each judgement reads
// the presence once, so a tool that ends in the early band is judged at
// the next tick as an early failure, never as a success.
void TestRewriteDecisions::judgeReadsPresenceOnce_data()
{
    QTest::addColumn<qint64>("e");
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("allwinner, early band") << qint64(9) << Flow::Allwinner << Verdict::KeepGoing;
    QTest::newRow("mediatek, early band") << qint64(20) << Flow::MediaTek << Verdict::KeepGoing;
    QTest::newRow("allwinner, after the band") << qint64(120) << Flow::Allwinner << Verdict::KeepGoing;
    QTest::newRow("mediatek, past the limit") << qint64(725) << Flow::MediaTek << Verdict::TimedOut;
}

void TestRewriteDecisions::judgeReadsPresenceOnce()
{
    QFETCH(qint64, e);
    QFETCH(Flow, flow);
    QFETCH(Verdict, verdict);
    int reads = 0;
    // Present at the first look, gone from then on.
    const auto goesAway = [&reads] { return ++reads == 1; };
    QCOMPARE(RewriteJudge::judge(e, goesAway, limitsOf(flow)), verdict);
    // At most one read is allowed, not exactly one, because a verdict such as the one past the
    // limit does not need the presence at all.
    QVERIFY2(reads <= 1, qPrintable(QStringLiteral("presence read %1 times").arg(reads)));
    // The counter also drives the answer, so it has to be reset or the second overload would see
    // the device gone from its first look.
    reads = 0;
    const auto goesAwayKnown = [&reads]() -> std::optional<bool> { return ++reads == 1; };
    QCOMPARE(RewriteJudge::judge(e, tool(ToolState::Running), goesAwayKnown, limitsOf(flow)), verdict);
    QVERIFY2(reads <= 1, qPrintable(QStringLiteral("presence read %1 times").arg(reads)));
}

void TestRewriteDecisions::toolEndReason_data()
{
    QTest::addColumn<RewriteJudge::ToolEnd>("tool");
    QTest::addColumn<bool>("beforeDevice");
    QTest::addColumn<QString>("reason");
    QTest::newRow("never started") << tool(ToolState::NeverStarted) << false << "Regravador não iniciado: act.exe";
    QTest::newRow("refused") << tool(ToolState::Ended, 2) << false << "Regravador encerrado (act.exe, código 2)";
    // Status 0 is a reason only here, before the device was found: the tool ended cleanly, but had
    // nothing to write to. The next row has the same status during writing and is not an error.
    QTest::newRow("ended before the device") << tool(
        ToolState::Ended, 0) << true << "Regravador encerrado antes da conexão do dispositivo (act.exe, código 0)";
    QTest::newRow("ended well while writing: no reason") << tool(ToolState::Ended, 0) << false << "";
    QTest::newRow("running: no reason") << tool(ToolState::Running) << true << "";
}

void TestRewriteDecisions::toolEndReason()
{
    QFETCH(RewriteJudge::ToolEnd, tool);
    QFETCH(bool, beforeDevice);
    QFETCH(QString, reason);
    QCOMPARE(RewriteJudge::toolEndReason(tool, QStringLiteral("act.exe"), beforeDevice), reason);
    // Gone covers a tool that ended with any status as well as one that never started. Running and
    // Unwatched do not count as gone.
    QCOMPARE(RewriteJudge::toolGone(tool), tool.state == ToolState::Ended || tool.state == ToolState::NeverStarted);
}

void TestRewriteDecisions::waitEndsWhenTheToolIsGone()
{
    using DeviceWait::Outcome;
    // The last argument says that the tool is gone. At 2000 ms the limit of 1200 s is far off, so
    // the loss of the tool alone ends the wait.
    QCOMPARE(DeviceWait::decide(false, false, 2000, 1200, true), std::optional<Outcome>(Outcome::ToolEnded));
    // Nothing would write on a device found at the same poll.
    QCOMPARE(DeviceWait::decide(true, false, 2000, 1200, true), std::optional<Outcome>(Outcome::ToolEnded));
    // Cancel ranks first: with cancel, device and lost tool all at the same poll, the outcome is
    // Aborted. The last check has none of them and expects an empty optional, which tells the
    // caller to poll again.
    QCOMPARE(DeviceWait::decide(true, true, 2000, 1200, true), std::optional<Outcome>(Outcome::Aborted));
    QCOMPARE(DeviceWait::decide(false, false, 2000, 1200, false), std::optional<Outcome>());
}

void TestRewriteDecisions::failedDeviceQueryIsUnknown()
{
    QTemporaryDir dir;
    LinuxWmi wmi(QStringLiteral("/"), dir.path()); // a lab without its device list
    QCOMPARE(UsbDetection::tryRun(UsbDetection::DeviceTest::Mtk, wmi), std::optional<bool>());
    // run folds the unknown result into false, while tryRun keeps it apart as an empty optional.
    // Callers that must not mistake a failed query for an unplugged device need tryRun.
    QVERIFY(!UsbDetection::run(UsbDetection::DeviceTest::Mtk, wmi)); // the tests that read it as absence
    // Once the device directory exists but is empty, the same query succeeds and gives a definite
    // false. The creation is verified so that a failed setup is not mistaken for a wrong answer
    // from the query.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sys/bus/usb/devices"))));
    QCOMPARE(UsbDetection::tryRun(UsbDetection::DeviceTest::Mtk, wmi), std::optional<bool>(false));
}

void TestRewriteDecisions::toolOutputTail()
{
    // Blank lines are skipped before counting and the remaining ones are trimmed, including the
    // carriage return after c. That leaves a, b, c and d, of which the last three are kept in
    // their original order.
    QCOMPARE(ToolProcess::lastLines(QStringLiteral("a\n\n b \nc\r\nd\n"), 3), (QStringList{"b", "c", "d"}));
    QCOMPARE(ToolProcess::lastLines(QString(), 3), QStringList());
}

// Starts the tests with a core application only, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRewriteDecisions)
#include "tst_rewritedecisions.moc"
