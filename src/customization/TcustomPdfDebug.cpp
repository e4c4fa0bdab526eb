/*
 * Asks the user to turn on USB debugging and waits for the adb observer to report before moving to
 * the transfer screen. Each real show resets the view and starts a new observer; hiding or
 * destroying the screen stops it. The observer's first report swaps the manual button for the
 * permission instructions, and its second changes the screen. SetServices has to come before the
 * first show, or no observer is started.
 */
#include "customization/TcustomPdfDebug.h"
#include "customization/CustomManual.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <utility>

TcustomPdfDebug::TcustomPdfDebug(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customPdfDebug"));
    setFixedSize(977, 469);
    auto *titulo = MakeScreenLabel(this, "Titulo",
        QStringLiteral("Atenção, favor ligar a depuração USB para continuar, clique no [MANUAL] abaixo para saber "
                       "como proceder."),
        QRect(60, 30, 857, 70), QStringLiteral("font-size: 22px; font-weight: bold; color: rgb(66,64,65);"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setWordWrap(true);
    Label2 = MakeScreenLabel(this, "Label2",
        QStringLiteral("Atenção! é muito importante ler e seguir os passos abaixo. ligue seu dispositivo ao pc."),
        QRect(60, 110, 857, 40), QStringLiteral("font-size: 18px; font-weight: bold; color: rgb(196,18,48);"));
    Label2->setAlignment(Qt::AlignCenter);
    // Hidden at first and handed to the observer as its warning label in showEvent.
    Label2->hide();

    aviso_usb = new QWidget(this);
    aviso_usb->setObjectName(QStringLiteral("aviso_usb"));
    aviso_usb->setGeometry((977 - 560) / 2, 160, 560, 280);
    auto *aparelho = new PictureBox(QStringLiteral(":/img/family-smartphone.svg"), aviso_usb);
    aparelho->setGeometry(0, 20, 200, 204);
    auto *instrucao = MakeScreenLabel(aviso_usb, "instrucao",
        QStringLiteral("Olhe a tela do seu dispositivo: marque \"Sempre permitir a partir deste computador\" e "
                       "toque em \"Permitir\"."),
        QRect(220, 40, 340, 160), QStringLiteral("font-size: 18px; color: rgb(66,64,65);"));
    instrucao->setWordWrap(true);
    aviso_usb->hide();

    Image2 = new PictureButton(QStringLiteral(":/img/help.svg"), QStringLiteral("MANUAL"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry((977 - 120) / 2, 190, 120, 150);
    Image2->setCaptionRect(QRect(0, 120, 120, 30));
    Image2->setCaptionColor(QColor(66, 64, 65));
    Image2->setCaptionPixelSize(18);
    connect(Image2, &QAbstractButton::clicked, this, [this] {
        if (m_s.rv)
            CustomManual::Abrir(*m_s.rv, m_s.rv->Instalacao);
    });
}

TcustomPdfDebug::~TcustomPdfDebug()
{
    // Stops it before QWidget deletes the children, since the observer holds Label2 and callbacks
    // into this object.
    PararObservador();
}

void TcustomPdfDebug::SetServices(const CustomizationServices &s, QWidget *transfer)
{
    m_s = s;
    m_transfer = transfer;
}

void TcustomPdfDebug::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return; // restored from the task bar: the observer still runs
    // Returns to the first view, because an earlier visit may have left the permission
    // instructions showing.
    aviso_usb->hide();
    Label2->hide();
    Image2->show();
    // Ends any observer still held before its stop function is overwritten, which would leave it
    // with no way to be stopped.
    PararObservador();
    if (m_s.startAdbObserver)
        m_pararObservador = m_s.startAdbObserver(
            Label2, [this] { DoAviso_usb(); }, [this] { ReturnFromThread(true); });
}

void TcustomPdfDebug::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Leaving the screen ends the observer; minimising does not.
    if (!e->spontaneous())
        PararObservador();
}

void TcustomPdfDebug::PararObservador()
{
    // The member is emptied before the call, so stopping twice, as on hide and then in the
    // destructor, or again from within the stop function, does nothing more.
    if (auto parar = std::exchange(m_pararObservador, nullptr))
        parar();
}

void TcustomPdfDebug::DoAviso_usb()
{
    // The button and the instructions occupy the same area, so one has to go before the other
    // appears.
    Image2->hide();
    aviso_usb->show();
    if (m_s.raiseMainWindow)
        m_s.raiseMainWindow();
}

void TcustomPdfDebug::ReturnFromThread(bool ok)
{
    // A report arriving after the screen was left must not switch screens again. A minimised
    // window still counts as visible in Qt, so the flow can continue there.
    if (ok && m_s.exibir && isVisible())
        m_s.exibir(this, m_transfer);
}
