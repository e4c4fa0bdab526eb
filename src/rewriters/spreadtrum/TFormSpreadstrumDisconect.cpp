/*
 * Asks the user to unplug the device and lets the flow go on only when no Spreadtrum device is
 * seen. The constructor lays out fixed texts and one button; after that the screen waits for one
 * of two exits. AVANÇAR checks the USB state and accepts, while closing the screen asks for
 * confirmation, abandons the service and rejects.
 */
#include "rewriters/spreadtrum/TFormSpreadstrumDisconect.h"
#include "rewriters/UsbDetection.h"
#include "state/RunClosing.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QLabel>

TFormSpreadstrumDisconect::TFormSpreadstrumDisconect(TrvUtils *rv, QWidget *parent) : ModalScreen(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("FormSpreadstrumDisconect"));
    setStyleSheet(QStringLiteral("TFormSpreadstrumDisconect { background: white; }"));
    Titulo = MakeScreenLabel(this, "Titulo", QStringLiteral("Recuperação de dispositivo"), QRect(0, 30, 977, 40),
        QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));
    Titulo->setAlignment(Qt::AlignCenter);
    Atencao = MakeScreenLabel(this, "Atencao", QStringLiteral("ATENÇÃO!"), QRect(0, 100, 977, 40),
        QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(200,0,0);"));
    Atencao->setAlignment(Qt::AlignCenter);
    Texto = MakeScreenLabel(this, "Texto",
        QStringLiteral("Desconecte o dispositivo do computador, para prosseguir com o processo de recuperação. "
                       "Certifique-se que o dispositivo está DESLIGADO e desconectado e clique em Avançar "
                       "Instalação."),
        QRect(120, 160, 737, 100), QStringLiteral("font-size: 18px; color: rgb(66,64,65);"));
    Texto->setWordWrap(true);
    Texto->setAlignment(Qt::AlignCenter);
    Bateria = MakeScreenLabel(this, "Bateria",
        QStringLiteral("Caso seja um smartphone, retire e coloque novamente a bateria antes de continuar."),
        QRect(120, 280, 737, 50), QStringLiteral("font-size: 18px; font-weight: bold; color: rgb(200,0,0);"));
    Bateria->setWordWrap(true);
    Bateria->setAlignment(Qt::AlignCenter);
    // Like the labels, the button has this screen as its parent, which frees it.
    BtnAvancao = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("AVANÇAR"), this);
    BtnAvancao->setObjectName(QStringLiteral("BtnAvancao"));
    BtnAvancao->setGeometry(700, 390, 220, 56);
    connect(BtnAvancao, &QAbstractButton::clicked, this, [this] { BtnAvancaoClick(); });
}

// Closing means giving up the whole service, so it takes three conditions in this order: a live
// run, a yes from the user, and a screen still visible after the answer. The question is not asked
// when no run is live. If one condition fails, the screen is left as it is.
void TFormSpreadstrumDisconect::closeRequested()
{
    if (!m_rv->ExecucaoViva() || !m_rv->MsgPadrao(RunClosing::Pergunta, true) || !isVisible())
        return;
    // The service is given up before reject() hands control back to the caller.
    m_rv->AbandonarServico();
    reject();
}

// The USB state is read once per click, not watched. A device plugged in after the check is not
// noticed here.
void TFormSpreadstrumDisconect::BtnAvancaoClick()
{
    if (UsbDetection::IsSpreadsTrumconnected()) {
        m_rv->MsgPadrao(QStringLiteral("Foi encontrado um dispositivo Belmora conectado, por favor, desligar e "
                                       "desconectar do computador para continuar"),
            false);
        // The screen stays open, so the user can unplug the device and press the button again;
        // each press checks anew.
        return;
    }
    accept();
}
