#include "rewriters/ports/TFormPortDiscovery.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "rewriters/ports/EventPause.h"
#include "rewriters/ports/PortScreenTexts.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

namespace {
QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

TFormPortDiscovery::TFormPortDiscovery(TrvUtils *rv, Variant variant, QWidget *parent)
    : ModalScreen(parent), m_rv(rv), m_variant(std::move(variant))
{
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

    BtnProsseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("CONTINUAR"), this);
    BtnProsseguir->setObjectName(QStringLiteral("BtnProsseguir"));
    BtnProsseguir->setGeometry(700, 390, 220, 56);
    BtnProsseguir->hide();
    connect(BtnProsseguir, &QAbstractButton::clicked, this, [this] { accept(); });

    if (m_variant.cancelButton) {
        Image1 = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("CANCELAR"), this);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setGeometry(57, 390, 220, 56);
        connect(Image1, &QAbstractButton::clicked, this, [this] { FlagCancel = true; });
    }
}

void TFormPortDiscovery::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    QTimer::singleShot(0, this, [this] { incializar(); });
}

void TFormPortDiscovery::incializar()
{
    if (AlreadyExecutedAndDown)
        return;
    // 1. - 2.
    Memo1->setText(shown(m_variant.memoText(*m_rv)));
    PanelMemo->show();
    PanelMemo->raise();
    lPortaEncontrada->hide();
    FlagCancel = false;
    AlreadyExecutedAndDown = true;
    m_detecting = true;
    BtnProsseguir->hide();
    portaEncontrada.clear();
    // 3.
    if (m_variant.introAlways || UsbDetection::IsAnyBelconnected())
        m_rv->MsgPadrao(m_variant.introText, false);
    // 4. the device must be away before the snapshot
    for (;;) {
        EventPause::pause(Platform::clock(), kPollPauseMs);
        if (cancelConfirmed()) {
            m_detecting = false;
            failed();
            return;
        }
        if (!UsbDetection::run(m_variant.unplugTest))
            break;
        m_rv->MsgPadrao(PortScreenTexts::DispositivoConectado, false);
    }
    // 5.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    discovery.snapshotBefore();
    // 6.
    const std::optional<QString> port = detect();
    m_detecting = false;
    if (!port) {
        failed();
        return;
    }
    // 7.
    portaEncontrada = *port;
    PanelMemo->hide();
    lPortaEncontrada->setText(PortScreenTexts::PortaEncontrada + portaEncontrada);
    m_rv->ItemPort = PortDiscovery::portNumber(portaEncontrada);
    lPortaEncontrada->show();
    BtnProsseguir->show();
}

std::optional<QString> TFormPortDiscovery::detect()
{
    Clock &clock = Platform::clock();
    qint64 start = clock.tickCount();
    for (;;) {
        if ((clock.tickCount() - start) / 1000 > m_variant.retryAfterS) {
            if (!m_rv->MsgPadrao(PortScreenTexts::TentarNovamente, true))
                return std::nullopt;
            start = clock.tickCount();
        }
        if (discovery.compare())
            return discovery.portFound();
        if (cancelConfirmed())
            return std::nullopt;
        // A short pause instead of polling as fast as the loop turns.
        EventPause::pause(clock, kPollPauseMs);
    }
}

bool TFormPortDiscovery::cancelConfirmed()
{
    if (!FlagCancel)
        return false;
    if (m_rv->MsgPadrao(PortScreenTexts::CancelarDeteccao, true))
        return true;
    FlagCancel = false;
    return false;
}

void TFormPortDiscovery::closeRequested()
{
    if (m_detecting) {
        FlagCancel = true;
        return;
    }
    if (!m_rv->ExecucaoViva())
        return;
    if (m_rv->MsgPadrao(PortScreenTexts::CancelarDeteccao, true) && isVisible())
        failed();
}

void TFormPortDiscovery::failed()
{
    // The dispatcher reads ItemPort when the screen closes: no port, no rewrite.
    m_rv->ItemPort.clear();
    TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::Falhou));
    TProtocol::SetTipoOperacao(QString::fromLatin1(TipoOperacao::Regravacao));
    TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::PortaNaoEncontrada));
    m_rv->MsgPadrao(PortScreenTexts::PortaNaoDetectada, false);
    m_rv->FecharSistema();
    reject();
}
