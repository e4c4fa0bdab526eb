/*
 * Finds the serial port a device adds by comparing the port map with a snapshot taken while the
 * device was unplugged. Showing the screen queues incializar(), which starts a chain of short
 * timer passes: the unplug phase repeats until the device test is negative, then the detecting
 * phase polls until a port appears, the user cancels or declines to retry. Both phases share
 * m_phase, m_detecting and FlagCancel, and stopDetecting() resets the first two before found() or
 * failed() reports the result through ItemPort.
 */
#include "rewriters/ports/TFormPortDiscovery.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "rewriters/ports/PortScreenTexts.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QLabel>
#include <QTimer>

namespace {
QString shown(QString text)
{
    // The parameter is a copy, so replacing in place leaves the shared text constants as they are.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

TFormPortDiscovery::TFormPortDiscovery(RunControl *run, RepairRun *service, Variant variant, QWidget *parent)
    : ModalScreen(parent), m_run(run), m_service(service), m_variant(std::move(variant))
{
    // The passes run from a timer: window events (the cancel button, a
    // close) arrive between them.
    m_passTimer = new QTimer(this);
    // Single shot, so passes cannot overlap however long a message box stays open; a pass that
    // wants a successor must call schedulePass() itself.
    m_passTimer->setSingleShot(true);
    connect(m_passTimer, &QTimer::timeout, this, &TFormPortDiscovery::pass);
    setObjectName(m_variant.objectName);
    setStyleSheet(QStringLiteral("TFormPortDiscovery { background: white; }"));
    Titulo = MakeScreenLabel(this, "Titulo", PortScreenTexts::Titulo, QRect(0, 20, 977, 40),
        QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(66,64,65);"));
    Titulo->setAlignment(Qt::AlignCenter);

    lPortaEncontrada = MakeScreenLabel(this, "lPortaEncontrada", PortScreenTexts::PortaEncontrada,
        QRect(120, 180, 737, 60), QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(0,128,0);"));
    lPortaEncontrada->setAlignment(Qt::AlignCenter);

    // The memo's panel covers the found-port label until a port is found.
    PanelMemo = new QWidget(this);
    PanelMemo->setObjectName(QStringLiteral("PanelMemo"));
    PanelMemo->setGeometry(100, 70, 777, 300);
    PanelMemo->setStyleSheet(QStringLiteral("background: white;"));
    Memo1 = MakeScreenLabel(
        PanelMemo, "Memo1", QString(), QRect(0, 0, 777, 300), QStringLiteral("font-size: 16px; color: rgb(66,64,65);"));
    Memo1->setWordWrap(true);
    Memo1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Hidden until found() shows it, so the screen cannot be accepted without a port.
    BtnProsseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("CONTINUAR"), this);
    BtnProsseguir->setObjectName(QStringLiteral("BtnProsseguir"));
    BtnProsseguir->setGeometry(700, 390, 220, 56);
    BtnProsseguir->hide();
    connect(BtnProsseguir, &QAbstractButton::clicked, this, [this] { accept(); });

    if (m_variant.cancelButton) {
        Image1 = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("CANCELAR"), this);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setGeometry(57, 390, 220, 56);
        // Only raises the flag; the question is asked by the next pass in cancelConfirmed(), never
        // from inside the click.
        connect(Image1, &QAbstractButton::clicked, this, [this] { FlagCancel = true; });
    }
}

void TFormPortDiscovery::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Queued rather than called, so the show event finishes before incializar() can open a message
    // box.
    QTimer::singleShot(0, this, [this] { incializar(); });
}

void TFormPortDiscovery::incializar()
{
    // A show event can come more than once; the flag is set below before the first message, so a
    // second one cannot start another detection.
    if (AlreadyExecutedAndDown)
        return;
    // 1. - 2.
    Memo1->setText(shown(m_variant.memoText(m_service->Produto)));
    PanelMemo->show();
    PanelMemo->raise();
    lPortaEncontrada->hide();
    FlagCancel = false;
    AlreadyExecutedAndDown = true;
    // Set before the intro message, so a close request from here on raises FlagCancel instead of
    // asking at once.
    m_detecting = true;
    BtnProsseguir->hide();
    portaEncontrada.clear();
    // 3.
    if (m_variant.introAlways || UsbDetection::IsAnyBelconnected())
        m_run->MsgPadrao(m_variant.introText, false);
    // 4. the device must be away before the snapshot: the passes begin
    // after a first pause.
    m_phase = Phase::AwaitingUnplug;
    schedulePass();
}

void TFormPortDiscovery::schedulePass()
{
    m_passTimer->start(Platform::clock().timerInterval(kPollPauseMs));
}

// Runs one step of the current phase. It starts no timer itself: the chain goes on only if
// unplugPass() or detectPass() schedules the next pass, so an early return ends it.
void TFormPortDiscovery::pass()
{
    // A clock without real time (tests) moves by the pause's length.
    if (Platform::clock().timerInterval(kPollPauseMs) <= 0)
        Platform::clock().sleep(kPollPauseMs);
    // The run may have ended in a box shown meanwhile.
    if (!m_run->ExecucaoViva()) {
        m_phase = Phase::Idle;
        m_detecting = false;
        return;
    }
    if (m_phase == Phase::AwaitingUnplug)
        unplugPass();
    else if (m_phase == Phase::Detecting)
        detectPass();
}

void TFormPortDiscovery::unplugPass()
{
    if (cancelConfirmed()) {
        stopDetecting();
        failed();
        return;
    }
    // While the device is still attached the message comes back on each pass; the snapshot must
    // wait, or it would already contain the port that is to be found.
    if (UsbDetection::run(m_variant.unplugTest)) {
        m_run->MsgPadrao(PortScreenTexts::DispositivoConectado, false);
        schedulePass();
        return;
    }
    // 5. - 6.
    discovery.snapshotBefore();
    m_phase = Phase::Detecting;
    m_detectStart = Platform::clock().tickCount();
    // Compares at once, without waiting for another pause.
    detectPass();
}

void TFormPortDiscovery::detectPass()
{
    Clock &clock = Platform::clock();
    // Whole seconds, strictly greater: with a limit of 120, an elapsed 120999 ms gives 120 and
    // goes on, 121000 ms gives 121 and asks.
    if ((clock.tickCount() - m_detectStart) / 1000 > m_variant.retryAfterS) {
        if (!m_run->MsgPadrao(PortScreenTexts::TentarNovamente, true)) {
            stopDetecting();
            failed();
            return;
        }
        // Counted from the answer, not from the question, so time spent in the box does not
        // shorten the next wait.
        m_detectStart = clock.tickCount();
    }
    // Tested before the cancel flag: a port that turns up in the same pass as a cancel request
    // wins.
    if (discovery.compare()) {
        stopDetecting();
        found(discovery.portFound());
        return;
    }
    if (cancelConfirmed()) {
        stopDetecting();
        failed();
        return;
    }
    schedulePass();
}

void TFormPortDiscovery::stopDetecting()
{
    m_passTimer->stop();
    m_phase = Phase::Idle;
    m_detecting = false;
}

void TFormPortDiscovery::found(const QString &port)
{
    // 7.
    portaEncontrada = port;
    PanelMemo->hide();
    lPortaEncontrada->setText(PortScreenTexts::PortaEncontrada + portaEncontrada);
    // ItemPort gets what portNumber() makes of the name, while the label and portaEncontrada keep
    // the full name.
    m_service->ItemPort = PortDiscovery::portNumber(portaEncontrada);
    lPortaEncontrada->show();
    BtnProsseguir->show();
}

bool TFormPortDiscovery::cancelConfirmed()
{
    if (!FlagCancel)
        return false;
    if (m_run->MsgPadrao(PortScreenTexts::CancelarDeteccao, true))
        return true;
    // Cleared on a no, otherwise the question would return on every pass.
    FlagCancel = false;
    return false;
}

void TFormPortDiscovery::closeRequested()
{
    if (m_detecting) {
        FlagCancel = true;
        return;
    }
    if (!m_run->ExecucaoViva())
        return;
    // The screen may have been closed while the question was open; isVisible() keeps failed() from
    // running on a screen already gone.
    if (m_run->MsgPadrao(PortScreenTexts::CancelarDeteccao, true) && isVisible())
        failed();
}

void TFormPortDiscovery::failed()
{
    // The dispatcher reads ItemPort when the screen closes: no port, no rewrite.
    m_service->ItemPort.clear();
    // Status, operation and error code are set before the message and before FecharSistema(), so
    // they are in place when the run is closed.
    TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::Falhou));
    TProtocol::SetTipoOperacao(QString::fromLatin1(TipoOperacao::Regravacao));
    TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::PortaNaoEncontrada));
    m_run->MsgPadrao(PortScreenTexts::PortaNaoDetectada, false);
    m_run->FecharSistema();
    reject();
}
