/*
 * Tests the Spreadtrum rewriting from the text watcher up to the whole screen. The first tests
 * feed text to the watcher, compare the tool's arguments and run the output pipe against a shell,
 * without a screen. The others set up a simulated lab, open the modal screen and let queued
 * answers act as the user while a worker runs the tool. The verdict is then read from the protocol
 * codes, the log record, the memo and the host's count of run ends. Setup and teardown order
 * matters, because the screen holds plain pointers to the run, its service data and the log.
 */
#include "support/TestClockScale.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxShell.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/spreadtrum/SpdtOutputWatcher.h"
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"
#include "rewriters/spreadtrum/TSpdtInThread.h"
#include "rewriters/spreadtrum/ToolOutputPipe.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QThread>

using Event = SpdtOutputWatcher::Event;
// The events column holds a list of these lists; Qt derives the outer type by itself once the
// inner one is declared.
Q_DECLARE_METATYPE(QList<Event>)

// The worker-thread Spreadtrum rewriter: the output watcher on captured
// text, and the screen with its worker running the lab's CmdDloader
// through a pipe, on a scaled clock shared with the simulated tool.
class TestSpdtThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void watcherReportsEachStageOnce_data();
    void watcherReportsEachStageOnce();
    void memoLosesBackspacesTheLogKeepsThem();
    void packagePathIsOneArgument();
    void pipeHandsOverAllOutputInBoundedChunks();
    void pipeToAToolThatCannotStart();

    // Qt Test calls init and cleanup around every test function and every data row, so each
    // scenario gets a new lab, run and screen.
    void init();
    void cleanup();
    void toolOutputDecides_data();
    void toolOutputDecides();
    void toolThatCannotStartFailsAtOnce();
    void watchdogEndsAQuietHelper();
    void cancelLeavesTheWorkerToTheTool();

private:
    void lab(const QStringList &args);
    void installTools();
    // Shows the screen and answers what comes; returns when the screen closed.
    void runScreen(ModalAnswerer &answers);
    // Waits until no worker is left (the tool ended).
    void waitForWorkers();

    // Passed through testClockScale both for the clock in this process and for the tool's
    // environment; the two must agree, or the countdowns and the tool's pace drift apart.
    static constexpr double kScale = 200;
    QString m_bin;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<TestRunHost> m_host;
    // Created in init and deleted in cleanup, like the log and the form below. The form points
    // into the other two and has to go first.
    TrvUtils *m_rv = nullptr;
    Tlog *m_log = nullptr;
    TFormSpdtRewriteThread *m_form = nullptr;
    // Raised by the showSuccess callback, which takes the place of the real success screen.
    int m_successScreens = 0;
    QString m_labRoot;
};

void TestSpdtThread::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    // A failure here keeps the other tests from running, which is better than each of them failing
    // later when the tool is copied or started.
    QVERIFY(QFile::exists(m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool")));
}

void TestSpdtThread::watcherReportsEachStageOnce_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QList<QList<Event>>>("events"); // per chunk
    QTest::addColumn<bool>("passed");
    // The second FDL line gives no new Writing event, and "DownLoad Passed" gives no event at all:
    // it shows only in passed().
    QTest::newRow("in order") << QStringList{"Detecting download device ...\n", "Loading pac file ... a.pac\n",
        "FDL1 download ... OK\n", "FDL2 download ... OK\n", "DownLoad Passed\n"}
                              << QList<QList<Event>>{{Event::Searching}, {Event::Loading}, {Event::Writing}, {}, {}}
                              << true;
    // Events come in stage order, not in the order of the text: FDL1 stands first in the chunk,
    // yet Writing is reported last.
    QTest::newRow("out of order, one chunk")
        << QStringList{"FDL1 ... Loading pac file ... Detecting download device ...", "DownLoad Passed"}
        << QList<QList<Event>>{{Event::Searching, Event::Loading, Event::Writing}, {}} << true;
    // Neither chunk holds the whole marker, so the watcher has to search the joined text, not just
    // the newest chunk.
    QTest::newRow("marker split between chunks")
        << QStringList{"Loading pac f", "ile ...\n"} << QList<QList<Event>>{{}, {Event::Loading}} << false;
    // Unlike the stages, Failed is repeated for every later chunk, even the one that brings
    // "DownLoad Passed". passed() still turns true, so a failure seen earlier does not settle the
    // outcome.
    QTest::newRow("failed then passed") << QStringList{"FDL\n", "DownLoad Failed\n", "more\n",
        "DownLoad Passed\n"} << QList<QList<Event>>{{Event::Writing}, {Event::Failed}, {Event::Failed}, {Event::Failed}}
                                        << true;
    QTest::newRow("no passed") << QStringList{"Detecting download device ...", "tool ended"}
                               << QList<QList<Event>>{{Event::Searching}, {}} << false;
}

void TestSpdtThread::watcherReportsEachStageOnce()
{
    QFETCH(QStringList, chunks);
    QFETCH(QList<QList<Event>>, events);
    QFETCH(bool, passed);
    // One watcher takes all chunks of a row, since stages already reported and split markers
    // depend on what came before.
    SpdtOutputWatcher w;
    for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(w.feed(chunks[i]), events[i]);
    QCOMPARE(w.passed(), passed);
    QCOMPARE(w.ArmazenaLog(), chunks.join(QString()));
}

void TestSpdtThread::memoLosesBackspacesTheLogKeepsThem()
{
    const QString chunk = QStringLiteral("Downloading 10%\b\b\b20%\b\b\b30%");
    SpdtOutputWatcher w;
    w.feed(chunk);
    // Only the control characters go; the text they would overwrite on a console stays, so "10%",
    // "20%" and "30%" end up side by side.
    QCOMPARE(SpdtOutputWatcher::forMemo(chunk), QStringLiteral("Downloading 10%20%30%"));
    QCOMPARE(w.ArmazenaLog(), chunk);
    // The trailing blank belongs to the text: toolOutputDecides looks for this exact string among
    // the statuses it saw.
    QCOMPARE(SpdtOutputWatcher::statusText(Event::Loading),
        QStringLiteral("Aguarde, verificando integridade do firmware... "));
}

void TestSpdtThread::packagePathIsOneArgument()
{
    QCOMPARE(TSpdtInThread::program(QStringLiteral("/w/Rewriters/_spd/")),
        QStringLiteral("/w/Rewriters/_spd/CmdDloader.exe"));
    // The path holds blanks but no quotes: as a list element it reaches the tool whole, and quotes
    // added here would become part of the file name.
    QCOMPARE(TSpdtInThread::arguments(QStringLiteral("/w/Iso/Zap 6/pacote v1.pac"), QStringLiteral("7")),
        (QStringList{"-C", "-pac", "/w/Iso/Zap 6/pacote v1.pac", "-port", "7"}));
}

namespace {
// Runs the pipe on a worker thread, as the worker does; the chunks it handed over.
QStringList pipeOnWorker(const QString &program, const QStringList &arguments, bool *started)
{
    // The worker writes to this list and to *started through references. They are read only after
    // the thread has finished, so no lock is needed.
    QStringList chunks;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { *started = ToolOutputPipe::run(program, arguments, [&](const QString &c) { chunks << c; }); }));
    worker->start();
    // A return on timeout would destroy the list while the worker still writes to it, so the
    // process is aborted instead.
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 30000))
        qFatal("the pipe did not return");
    return chunks;
}
} // namespace

void TestSpdtThread::pipeHandsOverAllOutputInBoundedChunks()
{
    // Two-byte characters over several chunks (one split between two), the
    // error channel on the same pipe, and output printed just before the end.
    const QString script =
        QStringLiteral("printf x; i=0; while [ $i -lt 3000 ]; do printf '\\303\\243'; i=$((i+1)); done;"
                       " echo; echo 'DownLoad Failed' >&2; sleep 0.3; printf 'DownLoad Passed'");
    // The script prints 6033 bytes that decode to 3033 characters. The leading "x" puts every
    // two-byte character at an odd offset, so a chunk border at an even offset cuts one in half.
    bool started = false;
    const QStringList chunks = pipeOnWorker(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, &started);
    QVERIFY(started);
    // Only a lower bound: how the output is divided also depends on when the shell writes, and the
    // pause before the last text sets it apart.
    QVERIFY2(chunks.size() >= 3, qPrintable(QString::number(chunks.size())));
    // The size counts characters and the limit counts bytes; decoding UTF-8 does not yield more
    // characters than bytes, so the limit still holds.
    for (const QString &c : chunks)
        QVERIFY(!c.isEmpty() && c.size() <= ToolOutputPipe::kChunkBytes);
    // A character cut at a chunk border and decoded in halves would show up here as replacement
    // characters.
    QCOMPARE(chunks.join(QString()),
        QStringLiteral("x") + QString(3000, QChar(0xe3)) + QStringLiteral("\nDownLoad Failed\nDownLoad Passed"));
}

void TestSpdtThread::pipeToAToolThatCannotStart()
{
    // Starts as true so that the false checked below can only come from the pipe itself.
    bool started = true;
    QCOMPARE(pipeOnWorker(QStringLiteral("/nonexistent/CmdDloader.exe"), {}, &started), QStringList());
    QVERIFY(!started);
}

void TestSpdtThread::lab(const QStringList &args)
{
    QProcess p;
    p.start(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args);
    // A check that fails in a helper marks the test as failed but leaves only the helper; the
    // caller goes on to its next line.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

void TestSpdtThread::installTools()
{
    // Both names get the same simulated program. QFile::copy does not overwrite, so this can run
    // only once per tool folder.
    for (const char *name : {"CmdDloader.exe", "UpgradeDownload.exe"}) {
        const QString path = m_rv->Servico.RewriterPlace + QLatin1String(name);
        QVERIFY(QFile::copy(m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool"), path));
    }
}

void TestSpdtThread::init()
{
    // The watcher and command tests need no screen.
    static const QStringList pure{QStringLiteral("watcherReportsEachStageOnce"),
        QStringLiteral("memoLosesBackspacesTheLogKeepsThem"), QStringLiteral("packagePathIsOneArgument"),
        QStringLiteral("pipeHandsOverAllOutputInBoundedChunks"), QStringLiteral("pipeToAToolThatCannotStart")};
    // Returning here leaves m_platform null, which is how cleanup knows there is nothing to take
    // down. A new test that needs no screen must be added to the list above, or it pays for the
    // full setup.
    if (pure.contains(QString::fromLatin1(QTest::currentTestFunction())))
        return;
    m_platform = std::make_unique<TestPlatform>();
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(kScale)));
    Platform::setProcesses(std::make_unique<LinuxProcesses>());
    Platform::setShell(std::make_unique<LinuxShell>());
    m_labRoot = m_platform->dir.filePath(QStringLiteral("lab"));
    // The lab commands and the tool are child processes and inherit these variables, so both must
    // be set before the first lab call.
    qputenv("RESTOVO_LAB_ROOT", m_labRoot.toUtf8());
    qputenv("RESTOVO_CLOCK_SCALE", QByteArray::number(testClockScale(kScale)));
    lab({QStringLiteral("init")});
    lab({QStringLiteral("plug"), QStringLiteral("spreadtrum")});

    m_rv = new TrvUtils;
    m_host = std::make_unique<TestRunHost>();
    m_rv->SetHost(m_host.get());
    m_log = new Tlog(m_rv);
    m_rv->Servico.Produto.ItemModelo = QStringLiteral("Zap 6");
    m_rv->Servico.Produto.ItemCodigo = QStringLiteral("P6001");
    m_rv->Servico.Produto.ItemBurnmode = 14;
    m_rv->Servico.ItemPort = QStringLiteral("/dev/ttyUSB0");
    m_rv->Servico.RewriterName = QStringLiteral("CmdDloader.exe");
    m_rv->Servico.RewriterPlace = m_platform->workingFolder() + QStringLiteral("Rewriters/_spd 1/");
    QDir().mkpath(m_rv->Servico.RewriterPlace);
    // A folder with a blank in its name: the package path stays one argument.
    m_rv->Servico.ItemIsoDirPath = m_platform->workingFolder() + QStringLiteral("Iso/Zap 6/");
    // The package lies one level down, in "pac/", so the screen finds it only by searching below
    // the firmware folder.
    TestFiles::writeFile(m_rv->Servico.ItemIsoDirPath + QStringLiteral("pac/Zap 6 v1.pac"), "pac");
    m_successScreens = 0;
    TFormSpdtRewriteThread::Services s;
    s.run = m_rv;
    s.service = &m_rv->Servico;
    s.installation = &m_rv->Instalacao;
    s.log = m_log;
    s.showSuccess = [this] { ++m_successScreens; };
    m_form = new TFormSpdtRewriteThread(s);
    // The protocol codes are static and outlive a test; without the reset, a code left by the
    // previous scenario could satisfy a check.
    TProtocol::SetStatus(QStringLiteral("00"));
    TProtocol::SetCodigoErro(QStringLiteral("000"));
}

void TestSpdtThread::cleanup()
{
    if (!m_platform)
        return;
    // A worker ends only when its tool does, so the tool is killed first. Otherwise a scenario
    // that hangs would use up the whole wait below.
    Platform::processes().killTree(QStringLiteral("CmdDloader.exe"));
    waitForWorkers();
    // Only now, with no worker left that could still report to it, can the form be deleted.
    delete m_form;
    m_form = nullptr;
    delete m_log;
    m_log = nullptr;
    m_host.reset();
    delete m_rv;
    m_rv = nullptr;
    qunsetenv("RESTOVO_LAB_ROOT");
    qunsetenv("RESTOVO_CLOCK_SCALE");
    m_platform.reset();
}

void TestSpdtThread::waitForWorkers()
{
    // The wait keeps the event loop turning, so calls queued from the worker are delivered
    // meanwhile. The limit is in real milliseconds, not scaled time.
    QVERIFY(QTest::qWaitFor([] { return TSpdtInThread::running() == 0; }, 60000));
}

void TestSpdtThread::runScreen(ModalAnswerer &answers)
{
    // Blocks until the screen closes, so every answer must be queued before this call.
    m_form->ShowModal();
    waitForWorkers();
    QVERIFY2(answers.unexpected.isEmpty(), qPrintable(answers.unexpected.join(',')));
}

void TestSpdtThread::toolOutputDecides_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("success");
    QTest::newRow("stages in order") << "success" << true;
    QTest::newRow("stages out of order") << "out-of-order" << true;
    // The same order as in the watcher test: the later "DownLoad Passed" outweighs the failure.
    QTest::newRow("failed then passed") << "failed-then-passed" << true;
    QTest::newRow("no DownLoad Passed") << "fail" << false;
    QTest::newRow("package check fails") << "early-exit" << false;
}

void TestSpdtThread::toolOutputDecides()
{
    QFETCH(QString, scenario);
    QFETCH(bool, success);
    installTools();
    lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), scenario});
    QStringList statuses;
    QString countdownAtLoading;
    ModalAnswerer answers;
    // Runs inside the screen's modal loop and returns once the screen has closed by itself.
    answers.then([&](QDialog *d) {
        // Watch the status line while the worker runs.
        auto *status = d->findChild<QLabel *>(QStringLiteral("msgfull"));
        (void)QTest::qWaitFor(
            [&] {
                // Only changes are recorded, so a status that stays for many polls counts once and
                // one that comes back counts again.
                if (statuses.isEmpty() || statuses.last() != status->text()) {
                    statuses << status->text();
                    if (status->text().startsWith(QStringLiteral("Aguarde, verificando")))
                        countdownAtLoading = m_form->temporestante->text();
                }
                return !d->isVisible();
            },
            60000);
    });
    // Only a failed run ends with a message box; queued for a successful run, this answer would
    // have no box to close.
    if (!success)
        answers.click(QStringLiteral("BtnOk"));
    runScreen(answers);
    const QString output = m_form->Memo1->toPlainText();
    QVERIFY2(output.contains(QStringLiteral("Detecting download device ...")), qPrintable(output));
    QVERIFY(statuses.contains(QStringLiteral("Aguarde, verificando integridade do firmware... ")));
    // Only the beginning is compared because the clock may move on before the label is read: 00:15
    // and 00:14 both pass, 00:20 does not.
    QVERIFY2(countdownAtLoading.startsWith(QStringLiteral("00:1")), qPrintable(countdownAtLoading));
    QVERIFY(m_form->AbProgress->isVisibleTo(m_form));
    QCOMPARE(m_form->AbProgress->maximum(), 900);
    // Zero is allowed because polling can miss a short status; two would mean that the screen fell
    // back to searching.
    QVERIFY(statuses.count(QStringLiteral("Aguardando conexão de dispositivo...")) <= 1);
    if (success) {
        QCOMPARE(m_successScreens, 1);
        QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
        QCOMPARE(m_log->record().status, QStringLiteral("firmware regravado com sucesso"));
        QCOMPARE(m_host->runEnds, 0); // the success screen's button ends the run
    } else {
        QCOMPARE(m_successScreens, 0);
        QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
        QCOMPARE(m_log->record().status, QStringLiteral("Firmware não regravado"));
        QVERIFY(m_log->record().log.contains(QStringLiteral("Loading pac file ...")));
        QVERIFY(answers.messages.value(0).startsWith(QStringLiteral("Houve um erro no processo de recuperação")));
        QVERIFY(answers.messages.value(0).contains(QStringLiteral("15 segundos")));
        // After a failure the screen ends the run itself, and exactly once.
        QCOMPARE(m_host->runEnds, 1);
    }
}

// installTools is left out on purpose, so the program path names no file and the start itself
// fails. The outcome is the same code 003 as for a failed run, but with an empty memo and no
// progress bar.
void TestSpdtThread::toolThatCannotStartFailsAtOnce()
{
    // No tool in the tool folder.
    ModalAnswerer answers;
    answers.then([](QDialog *d) { (void)QTest::qWaitFor([&] { return !d->isVisible(); }, 30000); });
    answers.click(QStringLiteral("BtnOk"));
    runScreen(answers);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    QCOMPARE(m_form->Memo1->toPlainText(), QString());
    QVERIFY(!m_form->AbProgress->isVisibleTo(m_form));
    QCOMPARE(m_host->runEnds, 1);
}

void TestSpdtThread::watchdogEndsAQuietHelper()
{
    installTools();
    lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), QStringLiteral("stall")});
    ModalAnswerer answers;
    bool writing = false;
    answers.then([&](QDialog *d) {
        auto *status = d->findChild<QLabel *>(QStringLiteral("msgfull"));
        (void)QTest::qWaitFor(
            [&] {
                // Remembered once seen, because the label has moved on to another text by the time
                // the screen closes.
                writing = writing || status->text() == QStringLiteral("Gravação em andamento...");
                return !d->isVisible();
            },
            60000);
    });
    answers.click(QStringLiteral("BtnOk"));
    runScreen(answers);
    QVERIFY(writing);
    // The helper was ended by the watchdog, so the downloader gave up.
    QVERIFY(m_form->Memo1->toPlainText().contains(QStringLiteral("DownLoad Failed: UpgradeDownload ended")));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
}

void TestSpdtThread::cancelLeavesTheWorkerToTheTool()
{
    installTools();
    lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), QStringLiteral("hang")});
    ModalAnswerer answers;
    answers.then([](QDialog *d) {
        // If the status never comes, the click still follows and the test fails on the log check
        // below instead of hanging.
        auto *status = d->findChild<QLabel *>(QStringLiteral("msgfull"));
        (void)QTest::qWaitFor([&] { return status->text() == QStringLiteral("Gravação em andamento..."); }, 60000);
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnSairSemRegravar")), Qt::LeftButton);
    });
    answers.click(QStringLiteral("BtnOk"));
    // Not runScreen: that would wait for the worker, which stays until the tool is killed further
    // down.
    m_form->ShowModal();
    QCOMPARE(answers.messages, QStringList{QStringLiteral("Cancelado pelo usuario")});
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("007"));
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(m_log->record().status, QStringLiteral("regravação cancelada pelo usuário"));
    QVERIFY(m_log->record().log.contains(QStringLiteral("FDL1 download ... OK")));
    // The worker still runs with the tool; when the tool ends, nothing more
    // reaches the screen (no second end, no box).
    QCOMPARE(TSpdtInThread::running(), 1);
    // Taken before the kill, so that output arriving late would show as a difference.
    const QString memo = m_form->Memo1->toPlainText();
    QVERIFY(Platform::processes().killTree(QStringLiteral("CmdDloader.exe")) >= 1);
    // Also lets queued calls from the ending worker arrive, without which the unchanged memo would
    // prove little.
    waitForWorkers();
    QCOMPARE(m_form->Memo1->toPlainText(), memo);
    QCOMPARE(m_host->runEnds, 1);
    // Checked last, and here because runScreen was bypassed, so a box raised after the worker's
    // end is caught too.
    QVERIFY(answers.unexpected.isEmpty());
}

QTEST_MAIN(TestSpdtThread)
#include "tst_spdtthread.moc"
