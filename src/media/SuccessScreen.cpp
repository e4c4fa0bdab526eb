/*
 * Lays out the fixed-size result screen and wires its two buttons: one closes the system through
 * the shared TrvUtils, the other calls AbrirManual(), which a concrete subclass has to supply.
 * Showing the screen clears the service-in-progress flag in that same TrvUtils.
 */
#include "media/SuccessScreen.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include <QLabel>
#include <QPlainTextEdit>

SuccessScreen::SuccessScreen(const MediaServices &s, const QString &text, QWidget *parent) : QWidget(parent), m_s(s)
{
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("SuccessScreen { background: rgb(242,242,242); }"));
    Titulo = new QLabel(MediaTexts::PendriveCriado, this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setGeometry(40, 30, 700, 36);
    Titulo->setStyleSheet(QStringLiteral("color: rgb(0,128,0); font-size: 24px; font-weight: bold;"));
    Texto = new QPlainTextEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setReadOnly(true);
    Texto->setFrameShape(QFrame::NoFrame);
    Texto->setGeometry(40, 90, 900, 160);
    Texto->setStyleSheet(
        QStringLiteral("background: transparent; color: rgb(66,64,65); font-size: 15px; font-weight: bold;"));
    Texto->setPlainText(text);
    Image1 = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("FECHAR"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(775, 390, 152, 38);
    Image2 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("MANUAL"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(40, 280, 152, 38);
    // The lambda uses the member copy m_s, not the constructor's reference, so it stays valid
    // after the caller's struct is gone; the object behind rv still has to outlive the screen.
    connect(Image1, &QAbstractButton::clicked, this, [this] { m_s.rv->FecharSistema(); });
    // The virtual call is made at click time, when the subclass is fully built, so it reaches the
    // subclass's version.
    connect(Image2, &QAbstractButton::clicked, this, [this] { AbrirManual(); });
}

void SuccessScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_s.rv->Servico.ServicoEmAndamento = false;
}
