/*
 * Runs one rewrite from showing to end, driven by timers on the event loop. Showing the screen
 * starts Inicializar, which launches the tool and perhaps pauses, then waits for the device; some
 * rows launch only once the device is found. In the writing phase judgeTick sets the outcome flags
 * and countdownTick acts on them. Every outcome goes through end, which stops the timers, reports
 * and closes, and hiding the screen resets it for another showing. The flow supplies texts, tests
 * and limits, and must not be null.
 */
#include "rewriters/framework/TFormRegravaStep2.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/Countdown.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "state/RunClosing.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureLoader.h"
#include <QDebug>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}

QTimer *timer(QObject *parent, const char *name)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    return t;
}
} // namespace

TFormRegravaStep2::TFormRegravaStep2(std::unique_ptr<RewriteFlow> flow, QWidget *parent)
    : ModalScreen(parent), m_flow(std::move(flow))
{
    setObjectName(m_flow->row().screens.value(1, QStringLiteral("TFormRegravaStep2")));
    setStyleSheet(QStringLiteral("TFormRegravaStep2 { background: white; }"));

    NomeProduto = label(this, "NomeProduto", QString(), QRect(20, 12, 937, 40),
        QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));
    NomeProduto->setAlignment(Qt::AlignCenter);
    ImgDispositivo = label(this, "ImgDispositivo", QString(), QRect(30, 64, 300, 300), QString());
    ImgDispositivo->setAlignment(Qt::AlignCenter);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(350, 64, 600, 300);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(245,245,245); border-radius: 12px; }"));
    Msg = label(Panel1, "Msg", QString(), QRect(16, 12, 568, 276), QStringLiteral("font-size: 17px;"));
    Msg->setWordWrap(true);
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("painel"));
    painel->setGeometry(0, 379, 977, 90);
    painel->setStyleSheet(QStringLiteral("#painel { background: rgb(66,64,65); }"));
    msgfull = label(painel, "msgfull", QString(), QRect(20, 8, 700, 30),
        QStringLiteral("font-size: 17px; font-weight: bold; color: white;"));
    AbProgress = new QProgressBar(painel);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(20, 46, 700, 26);
    AbProgress->setFormat(QStringLiteral("%p%"));
    ltempo = label(painel, "ltempo", QStringLiteral("TEMPO RESTANTE"), QRect(750, 8, 210, 24),
        QStringLiteral("font-size: 14px; color: white;"));
    ltempo->setAlignment(Qt::AlignCenter);
    tempo = label(painel, "tempo", QStringLiteral("XX:XX minutos"), QRect(750, 34, 210, 40),
        QStringLiteral("font-size: 28px; font-weight: bold; color: white;"));
    tempo->setAlignment(Qt::AlignCenter);

    // closeRequested tests this pointer too, so the row's setting also decides whether closing the
    // window acts as a cancel or asks first.
    if (m_flow->row().cancelButton) {
        BtnSairSemRegravar = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("SAIR"), this);
        BtnSairSemRegravar->setObjectName(QStringLiteral("BtnSairSemRegravar"));
        BtnSairSemRegravar->setGeometry(836, 324, 120, 44);
        connect(BtnSairSemRegravar, &QAbstractButton::clicked, this, &TFormRegravaStep2::BtnSairSemRegravarClick);
    }

    tempoRegravacao = timer(this, "tempoRegravacao");
    connect(tempoRegravacao, &QTimer::timeout, this, &TFormRegravaStep2::countdownTick);
    ControleDeTempoDeRegravacao = timer(this, "ControleDeTempoDeRegravacao");
    connect(ControleDeTempoDeRegravacao, &QTimer::timeout, this, &TFormRegravaStep2::judgeTick);
    MsgTimer = timer(this, "MsgTimer");
    MsgTimer->setSingleShot(true);
    m_pauseTimer = timer(this, "pausa");
    connect(m_pauseTimer, &QTimer::timeout, this, &TFormRegravaStep2::pauseTick);
    m_waitTimer = timer(this, "espera");
    connect(m_waitTimer, &QTimer::timeout, this, &TFormRegravaStep2::waitTick);
}

TFormRegravaStep2::~TFormRegravaStep2() = default;

QString TFormRegravaStep2::ShownText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void TFormRegravaStep2::SetMsg(const RewriteFlow::Instructions &instructions)
{
    Msg->clear();
    Msg->setStyleSheet(QStringLiteral("font-size: 17px; color: %1;").arg(instructions.color.name()));
    Msg->setText(ShownText(instructions.text));
}

RunControl &TFormRegravaStep2::run() const
{
    // Valid only once SetServices has given a run control; Inicializar refuses to start a run
    // without one.
    return *m_s.run;
}

void TFormRegravaStep2::LogLine(const QString &line)
{
    if (m_s.log)
        m_s.log->SetLog(line);
}

void TFormRegravaStep2::LastAction(const QString &action)
{
    if (m_s.log)
        m_s.log->SetUltimaAcao(action);
}

void TFormRegravaStep2::setPhase(Phase p)
{
    // Stored before the signal goes out, so a slot that reads the phase already sees the new one.
    m_phase = p;
    Q_EMIT phaseChanged(p);
}

void TFormRegravaStep2::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Once per showing: regaining the focus after a box does not start it again.
    if (m_runStarted)
        return;
    m_runStarted = true;
    // Deferred to the event loop so that the showing is complete before the run starts. The screen
    // may be hidden in between, hence the second look at visibility and phase.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_phase == Phase::Idle)
            Inicializar();
    });
}

void TFormRegravaStep2::hideEvent(QHideEvent *e)
{
    ModalScreen::hideEvent(e);
    // A spontaneous hide comes from the window system, for example on minimising; the run goes on
    // behind it. Only a hide by the program resets the screen.
    if (e->spontaneous())
        return;
    stopTimers();
    m_pauseTimer->stop();
    m_waitTimer->stop();
    m_runStarted = false;
    // Set directly, without phaseChanged. Idle and the cleared m_runStarted are what let the next
    // showing start a new run.
    m_phase = Phase::Idle;
}

void TFormRegravaStep2::Inicializar()
{
    if (!m_s.run || !m_s.service) {
        qWarning().noquote() << objectName() << "shown without its services";
        return;
    }
    const FlowTable::Row &r = row();
    // Must come first: cleanStart and the instruction texts may read the launch data it fills in.
    PrepareLaunch();
    m_flow->cleanStart(*this);
    // Clears what an earlier run left behind. An old failure flag or an old m_tool would otherwise
    // end the new run at one of its first ticks.
    FlagAbort = false;
    FlagAchei = false;
    FlagFimRegravacao = false;
    FlagfinalizouMal = false;
    m_paused = false;
    m_tool.reset();
    m_toolFailure.clear();
    m_toolNotStarted = false;
    NomeProduto->setText(m_s.service->Produto.ItemModelo);
    ImgDispositivo->setPixmap(PictureLoader::Scaled(m_s.service->Produto.ItemnomeImg, ImgDispositivo->size()));
    SetMsg(m_flow->firstInstructions(m_launch));
    msgfull->setText(r.waitingText);
    ltempo->hide();
    tempo->hide();
    AbProgress->hide();
    AbProgress->setMaximum(r.barMaximum);
    AbProgress->setValue(0);

    // These rows skip the launch line and the pause; waitEnded starts the tool when the device is
    // found.
    if (r.toolStart == FlowTable::ToolStart::AfterDeviceFound) {
        continueToWait();
        return;
    }
    const QString launchLog = m_flow->launchLogLine();
    if (!launchLog.isEmpty())
        LogLine(launchLog);
    // The pause runs from the launch: the tool reads the package meanwhile.
    ChamaRegravador();
    if (const auto pause = m_flow->pauseAfterLaunch(m_launch)) {
        SetMsg({pause->msg, Qt::black});
        msgfull->setText(pause->msgfull);
        // Remembered so that continueToWait knows it has to put the row's waiting text back into
        // msgfull.
        m_paused = true;
        m_pauseMs = pause->programMs;
        m_pauseStart = Platform::clock().tickCount();
        setPhase(Phase::Pausing);
        // Polled every 100 ms of program time and not set to the full length, so that pauseTick
        // can notice a cancel or a dead tool during the pause.
        m_pauseTimer->start(Platform::clock().timerInterval(100));
        return;
    }
    continueToWait();
}

void TFormRegravaStep2::PrepareLaunch()
{
    // Without an installation or a service m_launch keeps its former content.
    if (m_s.installation && m_s.service)
        m_launch = ToolLaunch::of(*m_s.installation, *m_s.service);
}

void TFormRegravaStep2::pauseTick()
{
    // A cancel or a tool that is gone ends the run at once, not after the pause.
    if (row().cancelButton && FlagAbort) {
        // FlagAbort counts only for rows that have a cancel button.
        end(FlowEnds::End::Cancel);
        return;
    }
    if (RewriteJudge::toolGone(ToolEndNow())) {
        FailByTool(true);
        end(FlowEnds::End::Failure);
        return;
    }
    // The pause ends at the first tick that reaches its length: with 120000 ms, a tick at 119950
    // still waits and one at 120050 goes on.
    if (Platform::clock().tickCount() - m_pauseStart < m_pauseMs)
        return;
    // Stopped before going on, or the next tick would enter the wait a second time.
    m_pauseTimer->stop();
    continueToWait();
}

void TFormRegravaStep2::continueToWait()
{
    if (m_paused)
        msgfull->setText(row().waitingText);
    if (const auto instructions = m_flow->waitInstructions(m_launch))
        SetMsg(*instructions);
    // Flows whose tool finds the device itself (no wait test) write at once.
    if (row().waitTest == UsbDetection::DeviceTest::None) {
        // The screen goes straight to the writing phase here, without passing through Waiting or
        // logging the wait.
        FlagAchei = true;
        waitEnded(DeviceWait::Outcome::Found);
        return;
    }
    m_flow->announceWait(*this);
    AguardaConexao();
}

void TFormRegravaStep2::ChamaRegravador()
{
    m_flow->launch(*this);
}

void TFormRegravaStep2::AguardaConexao()
{
    setPhase(Phase::Waiting);
    FlagAchei = false;
    m_waitStart = Platform::clock().tickCount();
    // The first test is made at once, but its answer is used only at the first waitTick, one poll
    // interval later.
    FlagAchei = m_flow->deviceFound();
    m_waitTimer->start(Platform::clock().timerInterval(DeviceWait::kPollIntervalMs));
}

void TFormRegravaStep2::waitTick()
{
    // One poll's 500 ms have passed; window messages ran meanwhile.
    const auto outcome = DeviceWait::decide(FlagAchei, row().cancelButton && FlagAbort,
        Platform::clock().tickCount() - m_waitStart, row().waitLimitS, RewriteJudge::toolGone(ToolEndNow()));
    if (!outcome) {
        // This answer is for the next tick. A device that appears now is therefore acted on one
        // interval later.
        FlagAchei = m_flow->deviceFound();
        return;
    }
    // Stopped first because waitEnded can launch the tool or show a box, and further ticks must
    // not decide the wait again.
    m_waitTimer->stop();
    waitEnded(*outcome);
}

void TFormRegravaStep2::waitEnded(DeviceWait::Outcome outcome)
{
    switch (outcome) {
    case DeviceWait::Outcome::Found:
        // Rows that launched in Inicializar must not start the tool a second time.
        if (row().toolStart == FlowTable::ToolStart::AfterDeviceFound)
            ChamaRegravador();
        IniciaTempoRegravacao();
        break;
    case DeviceWait::Outcome::Aborted: end(FlowEnds::End::Cancel); break;
    case DeviceWait::Outcome::NotFound: end(FlowEnds::End::NotFound); break;
    case DeviceWait::Outcome::ToolEnded:
        // The reason has to be noted before end, which reads it for the log and for the choice of
        // message.
        FailByTool(true);
        end(FlowEnds::End::Failure);
        break;
    }
}

void TFormRegravaStep2::IniciaTempoRegravacao()
{
    Clock &clock = Platform::clock();
    setPhase(Phase::Writing);
    // The remaining time is worked out from this value and the present time at each tick, so late
    // ticks do not make it drift.
    VarTempo = Countdown::zeroAt(clock.programTime(), row().countdownMinutes);
    tempoRegravacao->start(clock.timerInterval(RewriteJudge::kTickIntervalMs));
    SetMsg(m_flow->writingInstructions(m_launch));
    msgfull->setText(NomeProduto->text() + QStringLiteral(" - Recuperando Dispositivo..."));
    if (const auto later = m_flow->followUp(m_launch)) {
        // Drops the connection made by an earlier run of the same screen; otherwise its text would
        // be set as well when the timer fires.
        MsgTimer->disconnect(this);
        connect(MsgTimer, &QTimer::timeout, this, [this, text = later->instructions] {
            MsgTimer->stop();
            SetMsg(text);
        });
        MsgTimer->start(clock.timerInterval(later->programMs));
    }
    ltempo->show();
    tempo->show();
    AbProgress->show();
    ControleDeTempoDeRegravacao->start(clock.timerInterval(RewriteJudge::kJudgeIntervalMs));
    // The judge's seconds count from here, not from the launch or the start of the wait. The
    // timers already run, but their ticks need the event loop, so the first judgeTick finds this
    // value set.
    TempoTotalDeRegravacao = clock.tickCount();
}

std::optional<bool> TFormRegravaStep2::presence()
{
    // Combines the flow's own presence test with the state of the started tool, by the rule named
    // in the row.
    return RewriteJudge::settledPresence(row().presence, m_flow->stillWorking(m_launch), ToolEndNow());
}

bool TFormRegravaStep2::isReWriterStillON()
{
    // An unreadable presence counts as off here, whereas judgeTick gets the unknown value and can
    // skip the tick.
    return presence().value_or(false);
}

void TFormRegravaStep2::StartTool(const QString &fileName, const QString &parameters, const QString &workingDir,
    const QString &command, const QString &name)
{
    // Replaces the record of any earlier tool, so ToolEndNow speaks of the last one started.
    // Without a name the launch's tool name is used.
    m_tool = ToolProcess::start(fileName, parameters, workingDir, command, name.isEmpty() ? m_launch.toolName : name);
}

void TFormRegravaStep2::NoteToolNotStarted(const QString &command, const QString &name)
{
    m_tool = ToolProcess::notStarted(command, name.isEmpty() ? m_launch.toolName : name);
}

RewriteJudge::ToolEnd TFormRegravaStep2::ToolEndNow()
{
    // With no tool on record a default ToolEnd is returned, so callers need no test of their own.
    return m_tool ? m_tool->end() : RewriteJudge::ToolEnd{};
}

void TFormRegravaStep2::FailByTool(bool beforeWriting)
{
    const RewriteJudge::ToolEnd tool = ToolEndNow();
    const QString name = m_tool ? m_tool->name() : m_launch.toolName;
    m_toolFailure = RewriteJudge::toolEndReason(tool, name, beforeWriting);
    // A tool that never started can also come to light in the writing phase, when the launch
    // follows the device; it still gets the not-started message.
    m_toolNotStarted = beforeWriting || tool.state == RewriteJudge::ToolEnd::State::NeverStarted;
    if (m_tool)
        m_tool->logEnd(
            beforeWriting ? QStringLiteral("ended before the device was written") : QStringLiteral("ended in failure"));
    // In the writing phase this flag makes countdownTick enter the end; the pause and the wait
    // call end themselves right after.
    FlagfinalizouMal = true;
}

void TFormRegravaStep2::countdownTick()
{
    tempo->setText(Countdown::text(VarTempo, Platform::clock().programTime()));
    // The bar counts ticks and knows nothing of the tool's real progress. It stays at its maximum
    // when the run takes longer: with a maximum of 600 it is full after 600 ticks.
    AbProgress->setValue(qMin(AbProgress->value() + 1, AbProgress->maximum()));
    // The only place where the writing phase acts on the flags. A verdict or a cancel therefore
    // takes effect at the next countdown tick, not at the moment it is set.
    switch (RewriteJudge::endToAct(FlagfinalizouMal, FlagFimRegravacao, FlagAbort, row().cancelButton)) {
    case RewriteJudge::End::Failure: FinalizouMal(); break;
    case RewriteJudge::End::Success: FinalizouBem(); break;
    case RewriteJudge::End::Cancel: Cancelado(); break;
    case RewriteJudge::End::None: break;
    }
}

void TFormRegravaStep2::judgeTick()
{
    const qint64 e = RewriteJudge::elapsedSeconds(TempoTotalDeRegravacao, Platform::clock().tickCount());
    // Presence is passed as a function, so the query is made only if the judge calls for it.
    // Limits are asked of the flow afresh at each tick.
    const auto verdict = RewriteJudge::judge(
        e, ToolEndNow(), [this] { return presence(); }, m_flow->limits(m_launch));
    switch (verdict) {
    case RewriteJudge::Verdict::ToolFailed:
        qInfo().noquote() << objectName() << "judge: the tool failed at" << e << "s";
        FailByTool(false);
        break;
    case RewriteJudge::Verdict::Unknown:
        qWarning().noquote() << objectName() << "judge: presence unknown (device query failed) at" << e
                             << "s; tick skipped";
        // No flag is set, so a failed query neither ends nor fails the run, and the next tick
        // judges again.
        break;
    case RewriteJudge::Verdict::FailedEarly:
    case RewriteJudge::Verdict::TimedOut:
        qInfo().noquote() << objectName()
                          << "judge:" << (verdict == RewriteJudge::Verdict::TimedOut ? "limit" : "early")
                          << "failure at" << e << "s";
        FlagfinalizouMal = true;
        break;
    case RewriteJudge::Verdict::Succeeded:
        qInfo().noquote() << objectName() << "judge: success at" << e << "s";
        FlagFimRegravacao = true;
        break;
    case RewriteJudge::Verdict::KeepGoing: break;
    }
}

void TFormRegravaStep2::BtnSairSemRegravarClick()
{
    // Only marks the wish. pauseTick, waitTick or countdownTick, whichever timer is running, picks
    // it up and ends the run.
    FlagAbort = true;
}

void TFormRegravaStep2::closeRequested()
{
    if (m_phase == Phase::Ended || !m_s.run)
        return;
    if (BtnSairSemRegravar) {
        BtnSairSemRegravarClick();
        return;
    }
    // The run may end on its own while the question is up.
    if (m_s.run->MsgPadrao(RunClosing::Pergunta, true) && m_phase != Phase::Ended && m_s.run->ExecucaoViva())
        end(FlowEnds::End::Cancel);
}

void TFormRegravaStep2::stopTimers()
{
    // The pause and wait timers are not included; end and hideEvent stop those two themselves.
    tempoRegravacao->stop();
    ControleDeTempoDeRegravacao->stop();
    MsgTimer->stop();
}

void TFormRegravaStep2::FinalizouBem()
{
    end(FlowEnds::End::Success);
}

void TFormRegravaStep2::FinalizouMal()
{
    end(FlowEnds::End::Failure);
}

void TFormRegravaStep2::NaoEncontrado()
{
    end(FlowEnds::End::NotFound);
}

void TFormRegravaStep2::Cancelado()
{
    end(FlowEnds::End::Cancel);
}

void TFormRegravaStep2::end(FlowEnds::End which)
{
    // Both timers stop before any box shows, so an end is entered once.
    if (m_phase == Phase::Ended)
        return;
    stopTimers();
    m_waitTimer->stop();
    m_pauseTimer->stop();
    // Set before the first box as well, so a close request or a second end that arrives while a
    // box is up returns at once.
    setPhase(Phase::Ended);
    RunControl &u = *m_s.run;
    FlowEnds::Record rec = FlowEnds::record(which, row());
    // A failure before the device was written gets its own message; status, error code and log
    // line stay those of an ordinary failure.
    if (which == FlowEnds::End::Failure && m_toolNotStarted)
        rec.message = FlowEnds::notStartedMessage(row());
    if (which == FlowEnds::End::Failure && !m_toolFailure.isEmpty())
        LogLine(m_toolFailure);
    // Status and error code are in place before any box or closing step, so whatever follows
    // already finds the final result.
    TProtocol::SetStatus(rec.protocolStatus);
    TProtocol::SetCodigoErro(rec.errorCode);
    if (rec.messageBeforeLog && !rec.message.isEmpty())
        u.MsgPadrao(rec.message, false);
    LogLine(rec.logLine);
    if (m_s.log) {
        m_s.log->SetUltimaAcao(rec.lastAction);
        m_s.log->SetStatus(rec.telemetryStatus);
    }
    // The flag is turned round because the row says whether a window is shown and the call asks
    // whether to hide it.
    for (const FlowEnds::Kill &k : FlowEnds::kills(which, row(), m_launch.toolName))
        u.ExecuteNoWait(k.program, k.parameters, QString(), !k.shown);
    if (!rec.messageBeforeLog && !rec.message.isEmpty())
        u.MsgPadrao(rec.message, false);
    if (rec.successScreen && m_s.sucesso) {
        m_s.sucesso->ShowModal(); // its button ends the run
    } else {
        if (rec.successScreen)
            qWarning().noquote() << objectName() << "success screen missing: the run ends here";
        // Ends without a success screen finish the program's run here, and so does a success when
        // that screen was not supplied.
        u.FecharSistema();
    }
    // The steps above may already have hidden this screen. If not, done closes it, and the hide
    // puts the phase back to Idle.
    if (isVisible())
        done(which == FlowEnds::End::Success ? QDialog::Accepted : QDialog::Rejected);
}
