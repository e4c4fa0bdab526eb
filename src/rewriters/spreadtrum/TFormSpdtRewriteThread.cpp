/*
 * Runs one rewrite per showing of the screen. The show event queues inicializar(), which reads the
 * launch data, picks the instruction and the package, and starts a worker that is given a
 * SpdtScreenLink to report through. The worker's reports fill the memo and the status line; the
 * loading stage starts the countdown and the writing stage arms the watchdog. Finalizou() and the
 * SAIR button are the two ways out, and both call endRun() first so that no timer or late report
 * acts on a finished run.
 */
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/Countdown.h"
#include "rewriters/FlowEnds.h"
#include "rewriters/FlowTable.h"
#include "rewriters/spreadtrum/SpdtScreenLink.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumPackage.h"
#include "rewriters/spreadtrum/TSpdtInThread.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureLoader.h"
#include "widgets/ScreenWidgets.h"
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>

namespace {
// The instruction texts carry Windows line breaks; the label gets plain "\n".
QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
const FlowTable::Row &row()
{
    return FlowTable::row(FlowTable::Flow::SpreadtrumThread);
}
} // namespace

TFormSpdtRewriteThread::TFormSpdtRewriteThread(const Services &services, QWidget *parent)
    : ModalScreen(parent), m_s(services)
{
    setObjectName(QStringLiteral("FormSpdtRewriteThread"));
    setStyleSheet(QStringLiteral("TFormSpdtRewriteThread { background: white; }"));
    // The look of the other rewrite screens: picture left, instructions and
    // the tool's output right, the state panel below.
    NomeProduto = MakeScreenLabel(this, "NomeProduto", QString(), QRect(20, 12, 937, 40),
        QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));
    NomeProduto->setAlignment(Qt::AlignCenter);
    ImgDispositivo = MakeScreenLabel(this, "ImgDispositivo", QString(), QRect(30, 64, 300, 300), QString());
    ImgDispositivo->setAlignment(Qt::AlignCenter);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(350, 64, 600, 250);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(245,245,245); border-radius: 12px; }"));
    Msg = MakeScreenLabel(Panel1, "Msg", QString(), QRect(16, 10, 568, 110), QStringLiteral("font-size: 16px;"));
    Msg->setWordWrap(true);
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 124, 568, 116);
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 11px; background: white;"));

    painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("painel"));
    painel->setGeometry(0, 379, 977, 90);
    painel->setStyleSheet(QStringLiteral("#painel { background: rgb(66,64,65); }"));
    msgfull = MakeScreenLabel(painel, "msgfull", QString(), QRect(20, 8, 700, 30),
        QStringLiteral("font-size: 17px; font-weight: bold; color: white;"));
    AbProgress = new QProgressBar(painel);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(20, 46, 700, 26);
    AbProgress->setFormat(QStringLiteral("%p%"));
    ltempo = MakeScreenLabel(painel, "ltempo", QStringLiteral("TEMPO RESTANTE"), QRect(750, 8, 210, 24),
        QStringLiteral("font-size: 14px; color: white;"));
    ltempo->setAlignment(Qt::AlignCenter);
    temporestante = MakeScreenLabel(painel, "temporestante", QStringLiteral("XX:XX minutos"), QRect(750, 34, 210, 40),
        QStringLiteral("font-size: 28px; font-weight: bold; color: white;"));
    temporestante->setAlignment(Qt::AlignCenter);

    Stub = MakeScreenLabel(this, "Stub", QString(), QRect(0, 0, 1, 1), QString());
    Stub->hide();

    BtnSairSemRegravar = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("SAIR"), this);
    BtnSairSemRegravar->setObjectName(QStringLiteral("BtnSairSemRegravar"));
    BtnSairSemRegravar->setGeometry(836, 324, 120, 44);
    connect(BtnSairSemRegravar, &QAbstractButton::clicked, this, [this] { BtnSairSemRegravarClick(); });

    // Single shot: each start gives one check. ticktempo below repeats until it is stopped.
    KillRewriter = new QTimer(this);
    KillRewriter->setSingleShot(true);
    connect(KillRewriter, &QTimer::timeout, this, [this] { KillRewriterTimer(); });
    ticktempo = new QTimer(this);
    connect(ticktempo, &QTimer::timeout, this, [this] { ticktempoTimer(); });
}

// A worker may outlive the screen, so the link has to be cut before the object goes. It is null
// when no run was ever started.
TFormSpdtRewriteThread::~TFormSpdtRewriteThread()
{
    if (m_link)
        m_link->detach();
}

void TFormSpdtRewriteThread::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    if (m_started)
        return;
    // Set before the start is queued, so a further show event without a hide between them does not
    // start a second worker.
    m_started = true;
    // Deferred to the event loop, so the show event returns before the folder search and the
    // worker start.
    QTimer::singleShot(0, this, [this] { inicializar(); });
}

void TFormSpdtRewriteThread::hideEvent(QHideEvent *e)
{
    ModalScreen::hideEvent(e);
    // The next showing counts as a new run.
    m_started = false;
}

void TFormSpdtRewriteThread::inicializar()
{
    // Read afresh for each run; the kill list at the end uses the same copy, so the tool name
    // stays that of the run's start.
    m_launch = ToolLaunch::of(*m_s.installation, *m_s.service);
    // A new run: an earlier worker no longer reaches this screen.
    if (m_link)
        m_link->detach();
    // Timers of an earlier run must not tick into this one or end its tool.
    KillRewriter->stop();
    ticktempo->stop();
    DownloadSucess = false;
    Memo1->clear();
    // 1.
    ltempo->hide();
    temporestante->hide();
    AbProgress->hide();
    AbProgress->setValue(0);
    msgfull->clear();
    NomeProduto->setText(m_s.service->Produto.ItemModelo);
    ImgDispositivo->setPixmap(PictureLoader::Scaled(m_s.service->Produto.ItemnomeImg, ImgDispositivo->size()));
    Msg->clear();
    Msg->setStyleSheet(QStringLiteral("font-size: 16px; color: rgb(66,64,65);"));
    // 2.
    const SpreadtrumInstructions::Product p{m_launch.productCode, m_launch.productId, m_launch.profile().volumeUp};
    Msg->setText(shown(SpreadtrumInstructions::text(SpreadtrumInstructions::forWorkerThread(p))));
    // 3.
    PacotePath = SpreadtrumPackage::deepSearch(m_launch.firmwareFolder);
    // 4.
    m_link = SpdtScreenLink::make(this);
    // The screen keeps no pointer to the worker, only the link both sides hold. The worker is
    // started even when PacotePath is empty.
    auto *worker = new TSpdtInThread(m_link, QStringLiteral("SpdtThread"), PacotePath, m_launch.toolFolder,
        m_launch.port, /*FormatarDispositivo*/ false);
    worker->start();
}

void TFormSpdtRewriteThread::WorkerStarted()
{
    msgfull->setText(QStringLiteral("Dispositivo Conectado - Aguarde inicio..."));
    Memo1->clear();
}

void TFormSpdtRewriteThread::AppendOutput(const QString &text)
{
    // insertPlainText() writes at the cursor and would replace a selection, so a click of the user
    // in the memo must be undone first. Output then stays in order at the end.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->insertPlainText(text + QLatin1Char('\n'));
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

// Every event changes the status line, but only two do more. A failed stage shows its text and
// leaves the run open: the outcome is settled in Finalizou().
void TFormSpdtRewriteThread::StageReported(SpdtOutputWatcher::Event e)
{
    msgfull->setText(SpdtOutputWatcher::statusText(e));
    switch (e) {
    case SpdtOutputWatcher::Event::Loading:
        Msg->setText(QStringLiteral("Pode soltar o botão e aguardar o término do processo."));
        IniciaContadores();
        break;
    case SpdtOutputWatcher::Event::Writing:
        // Starting a timer that is already running begins its wait again.
        KillRewriter->start(Platform::clock().timerInterval(kKillRewriterMs));
        break;
    default: break;
    }
}

void TFormSpdtRewriteThread::IniciaContadores()
{
    AbProgress->show();
    temporestante->show();
    ltempo->show();
    temporestante->setText(QStringLiteral("00:15:00"));
    // 900 steps are the 15 minutes of kCountdownMinutes at one step per second, so after 300 ticks
    // the bar shows 33%.
    AbProgress->setRange(0, 900);
    AbProgress->setValue(0);
    ticktempo->start(Platform::clock().timerInterval(kTickMs));
    // The end time is kept, not a remaining count, so the clock text stays right when ticks come
    // late. The bar counts ticks and may lag behind it.
    VarTempo = Countdown::zeroAt(Platform::clock().programTime(), kCountdownMinutes);
}

// The bar stops at its maximum. Running out of time ends nothing here; the ticks go on until
// endRun() or a new run stops them.
void TFormSpdtRewriteThread::ticktempoTimer()
{
    AbProgress->setValue(std::min(AbProgress->maximum(), AbProgress->value() + 1));
    temporestante->setText(Countdown::text(VarTempo, Platform::clock().programTime()));
}

void TFormSpdtRewriteThread::KillRewriterTimer()
{
    KillRewriter->stop();
    // Little output after the wait is taken as a stalled tool. The count includes the line break
    // AppendOutput() adds to each text: 699 characters end the tool, 700 leave it running.
    if (Memo1->toPlainText().size() < kWatchdogMemoChars)
        killUpgradeDownload();
}

void TFormSpdtRewriteThread::killUpgradeDownload()
{
    // The success list is used whatever the outcome, for the watchdog and cancel as well.
    // ExecuteNoWait takes the opposite of k.shown as its last argument.
    for (const FlowEnds::Kill &k : FlowEnds::kills(FlowEnds::End::Success, row(), m_launch.toolName))
        m_s.run->ExecuteNoWait(k.program, k.parameters, QString(), !k.shown);
}

void TFormSpdtRewriteThread::logLine(const QString &line)
{
    // The log is optional in Services; without one the line is dropped.
    if (m_s.log)
        m_s.log->SetLog(line);
}

void TFormSpdtRewriteThread::statusAndAction(const QString &text)
{
    if (m_s.log) {
        m_s.log->SetUltimaAcao(text);
        m_s.log->SetStatus(text);
    }
}

// Leaves the memo and the launch data as they are, since both endings still need them for the log
// and the kill list.
void TFormSpdtRewriteThread::endRun()
{
    KillRewriter->stop();
    ticktempo->stop();
    if (m_link)
        m_link->detach();
}

// DownloadSucess must be set before this runs: inicializar() cleared it, so a run that nobody
// marked ends as a failure. The worker waits while this method runs, including the time the
// success screen is open.
void TFormSpdtRewriteThread::Finalizou()
{
    // Comes first because the success screen is modal: timers would go on firing behind it.
    endRun();
    const FlowEnds::End end = DownloadSucess ? FlowEnds::End::Success : FlowEnds::End::Failure;
    const FlowEnds::Record r = FlowEnds::record(end, row());
    TProtocol::SetStatus(r.protocolStatus);
    TProtocol::SetCodigoErro(r.errorCode);
    logLine(r.logLine);
    if (!DownloadSucess)
        logLine(Memo1->toPlainText()); // the tool's output, for support
    statusAndAction(r.lastAction);
    killUpgradeDownload();
    if (DownloadSucess) {
        // An empty std::function throws when called, so the success screen is optional and the run
        // is still accepted without it.
        if (m_s.showSuccess)
            m_s.showSuccess();
        accept();
        return;
    }
    m_s.run->MsgPadrao(r.message, false);
    m_s.run->FecharSistema();
    // The caller of the modal screen tells failure from success by this result; a cancelled run
    // gives the same one.
    reject();
}

void TFormSpdtRewriteThread::BtnSairSemRegravarClick()
{
    // The worker goes on until the tool ends; it no longer reaches the screen.
    endRun();
    const FlowEnds::Record r = FlowEnds::record(FlowEnds::End::Cancel, row());
    TProtocol::SetCodigoErro(r.errorCode);
    TProtocol::SetStatus(r.protocolStatus);
    // The link is already cut, so no more output can reach the memo and this is its final text.
    logLine(Memo1->toPlainText());
    m_s.run->MsgPadrao(r.message, false);
    logLine(r.logLine);
    statusAndAction(r.lastAction);
    killUpgradeDownload();
    m_s.run->FecharSistema();
    reject();
}
