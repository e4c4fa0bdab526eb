/*
 * Checks what happens when a screen or the main window is closed: which boxes follow, which codes
 * the protocol and the log keep, which tools are killed and how often the run ends. init builds a
 * service already under way on a test platform whose shell lists what was executed. Answers are
 * queued in a ModalAnswerer before a screen opens, because the modal call blocks until the screen
 * is done; the tests then compare its messages, the host's counters and the static TProtocol
 * state. The close decision and the abandon record are tested on their own as well as through real
 * windows.
 */
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "rewriters/ports/PortScreenTexts.h"
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "shell/ServiceAbandon.h"
#include "shell/TformPrincipal.h"
#include "state/AppLifetime.h"
#include "state/RunClosing.h"
#include "state/TrvUtils.h"
#include "support/SampleRuns.h"
#include "support/ModalAnswerer.h"
#include "support/TestClockScale.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include "widgets/PictureButton.h"
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <limits>

using RunClosing::MainClose;
// Lets the enum be a column of test data, which is stored by meta-type; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(MainClose)

namespace {
// The close comes once the screen's run is under way.
constexpr int kActDelayMs = 30;
} // namespace

// Closing a screen (Esc, the window's close) means what its own cancel or
// end button means; closing the program during a service asks first and
// then abandons it; nothing closes while a step waits in the background.
class TestClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mainWindowCloseDecision_data();
    void mainWindowCloseDecision();
    void abandonRecords_data();
    void abandonRecords();
    void closingAScreenIsItsButton_data();
    void closingAScreenIsItsButton();
    void progressCloseAnsweredNoGoesOn();
    void mainWindowCloseDuringAServiceAsksFirst();
    void closeIsOffWhileAStepWaits();
    void endOfRunLeavesTheProgramUnderAScreenThatRefusesClosing();

private:
    std::unique_ptr<QDialog> makeScreen(const QString &kind);
    int launches(const QString &file) const;
    QStringList kills() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<TestRunHost> m_host;
    std::unique_ptr<TrvUtils> m_rv;
    std::unique_ptr<Tlog> m_log;
    std::unique_ptr<TFormRegravacaoSucesso> m_sucesso;
};

void TestClosing::init()
{
    Q_INIT_RESOURCE(restovo);
    m_platform = std::make_unique<TestPlatform>();
    // the tools keep running until the run ends them, as real ones do
    m_platform->shell->pollsBeforeExit = std::numeric_limits<int>::max();
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(100)));
    // Off, so that a run's end in these tests does not leave the application's loop; the last test
    // turns it on to check just that.
    AppLifetime::setQuitsApplication(false);
    AppLifetime::resetForTests();
    m_host = std::make_unique<TestRunHost>();
    m_rv = std::make_unique<TrvUtils>();
    m_rv->SetHost(m_host.get());
    m_log = std::make_unique<Tlog>(m_rv.get());
    m_sucesso = std::make_unique<TFormRegravacaoSucesso>(m_rv.get());
    // TProtocol is static, so a status or error code from the previous row would remain without a
    // fresh start.
    TProtocol::Initialize(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    TrvUtils &u = *m_rv;
    u.Servico = SampleRuns::tab10Mtk(u.Instalacao);
    TestFiles::writeFile(u.Servico.ItemIsoPlace + QStringLiteral("images/MT8163_Android_scatter.txt"), "scatter");
    QDir().mkpath(u.Servico.RewriterPlace);
    u.Servico.ServicoEmAndamento = true;
}

// Taken down in the reverse of init: the success screen and the log were built on m_rv, and m_rv
// points to the host.
void TestClosing::cleanup()
{
    m_sucesso.reset();
    m_log.reset();
    m_rv.reset();
    m_host.reset();
    m_platform.reset();
    AppLifetime::resetForTests();
}

// Builds the screen for a row, with services borrowed from the fixture, so it must be gone before
// cleanup. Null tells the caller to use m_sucesso; an unknown kind gives null too, so a new kind
// needs its own branch. What is returned has to derive from ModalScreen, since the caller casts
// without a check.
std::unique_ptr<QDialog> TestClosing::makeScreen(const QString &kind)
{
    if (kind == QLatin1String("mediatek progress")) {
        auto s = std::make_unique<TFormRegravaMtkStep2>();
        s->SetServices({m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), m_sucesso.get()});
        return s;
    }
    if (kind == QLatin1String("spreadtrum port"))
        return std::make_unique<TFormSpreadstrumGetPort>(m_rv.get(), &m_rv->Servico);
    if (kind == QLatin1String("qualcomm port"))
        return std::make_unique<TFormQualcommGetPort>(m_rv.get(), &m_rv->Servico);
    return nullptr; // the success screen is the fixture's
}

int TestClosing::launches(const QString &file) const
{
    int n = 0;
    for (const auto &e : m_platform->shell->executed)
        n += e.fileName == file ? 1 : 0;
    return n;
}

// Keeps the order of execution, so comparing the list also checks which program is ended first.
QStringList TestClosing::kills() const
{
    QStringList out;
    for (const auto &e : m_platform->shell->executed)
        if (e.fileName == QLatin1String("taskkill.exe"))
            out << e.parameters;
    return out;
}

// The rows fix a precedence: an ended run wins over a wait, a wait wins over a service, and the
// service flag decides when neither holds. With waiting and runEnded both true the answer is
// AlreadyEnding; with waiting and inService both true it is Ignore.
void TestClosing::mainWindowCloseDecision_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("runEnded");
    QTest::addColumn<bool>("inService");
    QTest::addColumn<MainClose>("expected");
    QTest::newRow("menus: the run ends") << false << false << false << MainClose::EndRun;
    QTest::newRow("service under way: ask") << false << false << true << MainClose::AskThenAbandon;
    QTest::newRow("a step waits: off") << true << false << true << MainClose::Ignore;
    QTest::newRow("a wait before any service: off") << true << false << false << MainClose::Ignore;
    QTest::newRow("already ending") << false << true << true << MainClose::AlreadyEnding;
    QTest::newRow("ending while a wait unwinds") << true << true << false << MainClose::AlreadyEnding;
}

void TestClosing::mainWindowCloseDecision()
{
    QFETCH(bool, waiting);
    QFETCH(bool, runEnded);
    QFETCH(bool, inService);
    QFETCH(MainClose, expected);
    QCOMPARE(RunClosing::mainWindowClose(waiting, runEnded, inService), expected);
}

// The burn mode and the rewriter's name decide the texts, the code and the tools to kill. Mode 6
// ends UpgradeDownload.exe before the CmdDloader.exe named as rewriter, and mode 9 ends
// QSaharaServer.exe after fh_loader.exe; the two media modes have no rewriter name and expect no
// kill.
void TestClosing::abandonRecords_data()
{
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<QString>("rewriterName");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("telemetry");
    QTest::addColumn<QStringList>("kills");
    const QString canc = QStringLiteral("regravação cancelada pelo usuário");
    QTest::newRow("mediatek: its cancel end, its tool ended")
        << 7 << "flash_tool.exe"
        << "007" << canc << QStringList{"/T /F /IM flash_tool.exe"};
    QTest::newRow("qualcomm: both programs ended")
        << 9 << "fh_loader.exe"
        << "007" << canc << QStringList{"/T /F /IM fh_loader.exe", "/T /F /IM QSaharaServer.exe"};
    QTest::newRow("spreadtrum: the downloader ended")
        << 6 << "CmdDloader.exe"
        << "007" << canc << (QStringList{"/T /F /IM UpgradeDownload.exe", "/T /F /IM CmdDloader.exe"});
    QTest::newRow("display media: copy cancelled by the user") << 15 << ""
                                                               << "018"
                                                               << "Telas-CanceladaPorUsuario" << QStringList{};
    QTest::newRow("windows 10 media: cancelled by the user") << 5 << ""
                                                             << "007"
                                                             << "Cancelado pelo usuário" << QStringList{};
}

// Checks the record twice: first as record computes it from the mode and the rewriter's name, then
// through apply, which finds the same two values in the service and must leave the result visible
// in the box, the protocol, the log and the shell.
void TestClosing::abandonRecords()
{
    QFETCH(int, burnMode);
    QFETCH(QString, rewriterName);
    QFETCH(QString, code);
    QFETCH(QString, telemetry);
    QFETCH(QStringList, kills);
    const ServiceAbandon::Record r = ServiceAbandon::record(BurnModeProfile::of(burnMode), rewriterName);
    QCOMPARE(r.protocolStatus, QStringLiteral("02"));
    QCOMPARE(r.errorCode, code);
    QCOMPARE(r.telemetryStatus, telemetry);
    QCOMPARE(r.lastAction, telemetry);
    QCOMPARE(r.logLine, QStringLiteral("Cancelado pelo usuário"));
    QCOMPARE(r.message, QStringLiteral("Cancelado pelo usuario"));
    QStringList got;
    for (const FlowEnds::Kill &k : r.kills)
        got << k.parameters;
    QCOMPARE(got, kills);

    // applied: recorded, its box shown, its tools ended
    m_rv->Servico.Produto.ItemBurnmode = burnMode;
    m_rv->Servico.RewriterName = rewriterName;
    ModalAnswerer answers;
    answers.click(QStringLiteral("BtnOk"));
    ServiceAbandon::apply(*m_rv, m_rv->Servico, m_log.get());
    QCOMPARE(answers.messages, QStringList{r.message});
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(m_log->record().status, telemetry);
    // The fetched column hides the method of the same name, hence this->.
    QCOMPARE(this->kills(), kills);
}

// A row names the screen, the way of closing it, the buttons for the boxes that follow, and the
// state expected afterwards. Replies and messages run in parallel: for the progress screen BtnSim
// answers the question and BtnOk the notice. Rows of one screen differ just in the way, so esc and
// close must give what its button gives.
void TestClosing::closingAScreenIsItsButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way"); // a button's name, "esc" or "close"
    QTest::addColumn<QStringList>("replies"); // the boxes that follow, in order
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("kills");

    const QStringList yesOk{QStringLiteral("BtnSim"), QStringLiteral("BtnOk")};
    const QStringList progress{RunClosing::Pergunta, QStringLiteral("Cancelado pelo usuario")};
    const QStringList mtkKill{QStringLiteral("/T /F /IM flash_tool.exe")};
    for (const char *way : {"esc", "close"})
        QTest::newRow(qPrintable(QStringLiteral("progress without a cancel button, %1").arg(QLatin1String(way))))
            << "mediatek progress" << way << yesOk << progress << "02"
            << "007" << mtkKill;

    const QStringList port{PortScreenTexts::CancelarDeteccao, PortScreenTexts::PortaNaoDetectada};
    for (const char *way : {"Image1", "esc", "close"})
        QTest::newRow(qPrintable(QStringLiteral("spreadtrum port, %1").arg(QLatin1String(way))))
            << "spreadtrum port" << way << yesOk << port << "02"
            << "008" << QStringList{};
    // This screen opens an unplug box of its own before detection is cancelled, so its replies
    // have one BtnOk more in front.
    const QStringList qualcomm{
        PortScreenTexts::DesplugarQualcomm, PortScreenTexts::CancelarDeteccao, PortScreenTexts::PortaNaoDetectada};
    for (const char *way : {"esc", "close"})
        QTest::newRow(qPrintable(QStringLiteral("qualcomm port (no cancel button), %1").arg(QLatin1String(way))))
            << "qualcomm port" << way
            << QStringList{QStringLiteral("BtnOk"), QStringLiteral("BtnSim"), QStringLiteral("BtnOk")} << qualcomm
            << "02"
            << "008" << QStringList{};

    for (const char *way : {"Image1", "esc", "close"})
        QTest::newRow(qPrintable(QStringLiteral("success, %1").arg(QLatin1String(way))))
            << "success" << way << QStringList{} << QStringList{} << "00"
            << "000" << QStringList{};
}

void TestClosing::closingAScreenIsItsButton()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, messages);
    QFETCH(QString, status);
    QFETCH(QString, code);
    QFETCH(QStringList, kills);

    std::unique_ptr<QDialog> own = makeScreen(kind);
    ModalScreen *screen = own ? static_cast<ModalScreen *>(own.get()) : m_sucesso.get();
    ModalAnswerer answers;
    // Called when the screen appears, but it just starts a timer, so the screen's own run can
    // begin first. The dialog is the timer's context, which drops the action if the dialog is gone
    // by then. The queued replies then meet the boxes in order.
    answers.then([way](QDialog *d) {
        // once the screen's run is under way
        QTimer::singleShot(kActDelayMs, d, [d, way] {
            if (way == QLatin1String("esc"))
                QTest::keyClick(d, Qt::Key_Escape);
            else if (way == QLatin1String("close"))
                d->close();
            else
                d->findChild<QAbstractButton *>(way)->click();
        });
    });
    for (const QString &r : replies)
        answers.click(r);
    screen->ShowModal();

    QTRY_VERIFY_WITH_TIMEOUT(!screen->isVisible(), 20000);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.unexpected, QStringList{});
    QCOMPARE(answers.messages, messages);
    QCOMPARE(m_host->runEnds, 1); // FecharSistema ran, once
    QCOMPARE(TProtocol::Status(), status);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(this->kills(), kills);
    if (kind == QLatin1String("mediatek progress"))
        QCOMPARE(launches(QStringLiteral("mtkrg.bat")), 1); // the tool once, never a second
    if (kind.endsWith(QLatin1String("port")))
        QCOMPARE(m_rv->Servico.ItemPort, QString()); // the dispatcher starts no rewrite
    // the run is over: nothing more answers a close
    screen->close();
    QCOMPARE(m_host->runEnds, 1);
}

// Walks through two closes of one run. Esc brings the question, BtnNao leaves the screen waiting,
// and 50 ms later close brings the question again; BtnSim and BtnOk then end it. Two questions but
// one launch and one end show that the first close changed nothing.
void TestClosing::progressCloseAnsweredNoGoesOn()
{
    TFormRegravaMtkStep2 screen;
    screen.SetServices({m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), m_sucesso.get()});
    ModalAnswerer answers;
    answers.then([](QDialog *d) { QTimer::singleShot(kActDelayMs, d, [d] { QTest::keyClick(d, Qt::Key_Escape); }); })
        .then([&screen](QDialog *box) {
            // "Não": the run goes on, still waiting for the device
            QTest::mouseClick(box->findChild<QAbstractButton *>(QStringLiteral("BtnNao")), Qt::LeftButton);
            // The screen is the timer's context, not the box, because the box is gone by then.
            QTimer::singleShot(50, &screen, [&screen] {
                QVERIFY(screen.isVisible());
                QCOMPARE(screen.phase(), TFormRegravaStep2::Phase::Waiting);
                screen.close();
            });
        })
        .click(QStringLiteral("BtnSim"))
        .click(QStringLiteral("BtnOk"));
    screen.ShowModal();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.messages,
        (QStringList{RunClosing::Pergunta, RunClosing::Pergunta, QStringLiteral("Cancelado pelo usuario")}));
    QCOMPARE(m_host->runEnds, 1);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("007"));
    QCOMPARE(launches(QStringLiteral("mtkrg.bat")), 1);
}

// Three closes: refused, accepted, and one without a service. The message list keeps growing
// across them, so its size of 2 after the third proves that no question was asked.
void TestClosing::mainWindowCloseDuringAServiceAsksFirst()
{
    TformPrincipal w;
    MainWindowServices s;
    s.rv = m_rv.get();
    w.SetServices(s);
    ModalAnswerer answers;

    // a service under way: the question first; "Não" changes nothing
    answers.click(QStringLiteral("BtnNao"));
    w.BtnDotClose->click();
    QCOMPARE(answers.messages, QStringList{RunClosing::Pergunta});
    QCOMPARE(m_host->abandons, 0);
    QCOMPARE(m_host->runEnds, 0);

    // the window's own close is the same button; "Sim" abandons, then ends
    answers.click(QStringLiteral("BtnSim"));
    w.close();
    QCOMPARE(answers.messages, (QStringList{RunClosing::Pergunta, RunClosing::Pergunta}));
    QCOMPARE(m_host->abandons, 1);
    QCOMPARE(m_host->runEnds, 1);
    QVERIFY(!m_rv->Servico.ServicoEmAndamento);

    // without a service (menus) the run ends at once, without a question
    TrvUtils other;
    TestRunHost otherHost;
    other.SetHost(&otherHost);
    // The second close ended the run; without this reset the third would count as already ending.
    AppLifetime::resetForTests();
    s.rv = &other;
    w.SetServices(s);
    w.BtnDotClose->click();
    QCOMPARE(answers.messages.size(), 2);
    QCOMPARE(otherHost.runEnds, 1);
    QCOMPARE(otherHost.abandons, 0);
}

// BackgroundCall::run keeps the event loop turning while its worker sleeps 300 ms, so the timer
// fires at 30 ms, inside the wait, and tries the button, the window's close and
// PedidoDeFechamento. offMeanwhile starts false, so the test also fails if the timer did not run
// in time.
void TestClosing::closeIsOffWhileAStepWaits()
{
    TformPrincipal w;
    MainWindowServices s;
    s.rv = m_rv.get();
    w.SetServices(s);
    ModalAnswerer answers; // any box would be unexpected
    bool offMeanwhile = false;
    QTimer::singleShot(30, &w, [&] {
        offMeanwhile = !w.BtnDotClose->isEnabled();
        w.BtnDotClose->click();
        w.close();
        m_rv->PedidoDeFechamento();
    });
    const bool done = BackgroundCall::run([] {
        QThread::msleep(300);
        return true;
    });
    QVERIFY(done);
    QVERIFY(offMeanwhile);
    QVERIFY(w.BtnDotClose->isEnabled());
    QCOMPARE(answers.screens, QStringList{});
    QCOMPARE(m_host->runEnds, 0);
    QCOMPARE(m_host->abandons, 0);
    QVERIFY(m_rv->ExecucaoViva());
}

namespace {
// A screen whose tool still runs under it: it refuses the window's close.
class RefusingScreen : public QDialog {
protected:
    // Ignoring the event makes close() leave the dialog open, so the main loop must be left some
    // other way.
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};
} // namespace

void TestClosing::endOfRunLeavesTheProgramUnderAScreenThatRefusesClosing()
{
    // The end of a run is reached from inside a modal screen ("Sair" on the
    // success screen); the program must leave its main loop all the same.
    AppLifetime::setQuitsApplication(true);
    RefusingScreen screen;
    // The inner timer is queued before exec starts, so terminate runs inside the dialog's own
    // loop, nested in the main one.
    QTimer::singleShot(0, &screen, [&screen] {
        QTimer::singleShot(0, [] { AppLifetime::terminate(); });
        screen.exec();
    });
    // Without the end taking effect the loop would never return: give up
    // after a while with a code of our own.
    QTimer::singleShot(5000, &screen, [&screen] {
        // done hides the dialog without going through closeEvent, so it works here where close
        // would be refused; the 7 then fails the comparison with 0 instead of hanging the test.
        screen.done(0);
        QCoreApplication::exit(7);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    AppLifetime::setQuitsApplication(false);
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
