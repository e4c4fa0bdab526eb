/*
 * Builds the warning screen and guards the way to the progress screen. SetServices has to come
 * before the button is used, as it brings the run control and the progress screen. A click asks
 * the flow, which the progress screen owns, whether a device is still attached; if none is, the
 * progress screen is shown and starts its run by itself.
 */
#include "rewriters/framework/TFormRegravaStep1.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureLoader.h"
#include <QDebug>
#include <QLabel>

TFormRegravaStep1::TFormRegravaStep1(FlowTable::Flow flow, QWidget *parent) : QWidget(parent)
{
    setObjectName(FlowTable::row(flow).screens.value(0, QStringLiteral("TFormRegravaStep1")));
    setFixedSize(977, 469);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TFormRegravaStep1 { background: white; }"));

    Titulo = new QLabel(TituloTexto, this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setGeometry(40, 20, 897, 44);
    Titulo->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold; color: rgb(66,64,65);"));
    Atencao = new QLabel(AtencaoTexto, this);
    Atencao->setObjectName(QStringLiteral("Atencao"));
    Atencao->setGeometry(380, 110, 560, 44);
    Atencao->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: bold; color: rgb(200,30,30);"));
    Texto = new QLabel(AvisoTexto, this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setGeometry(380, 164, 560, 150);
    Texto->setWordWrap(true);
    Texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Texto->setStyleSheet(QStringLiteral("font-size: 19px; color: rgb(66,64,65);"));
    ImgDispositivo = new QLabel(this);
    ImgDispositivo->setObjectName(QStringLiteral("ImgDispositivo"));
    ImgDispositivo->setGeometry(40, 90, 300, 300);
    ImgDispositivo->setAlignment(Qt::AlignCenter);

    BtnAvancao = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("AVANÇAR"), this);
    BtnAvancao->setObjectName(QStringLiteral("BtnAvancao"));
    BtnAvancao->setGeometry(760, 390, 180, 56);
    connect(BtnAvancao, &QAbstractButton::clicked, this, &TFormRegravaStep1::BtnAvancaoClick);
}

void TFormRegravaStep1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Loaded at each showing and not in the constructor, since the service arrives later through
    // SetServices and its product decides the picture.
    if (m_s.service)
        ImgDispositivo->setPixmap(PictureLoader::Scaled(m_s.service->Produto.ItemnomeImg, ImgDispositivo->size()));
}

void TFormRegravaStep1::BtnAvancaoClick()
{
    if (!m_s.run || !m_progress) {
        qWarning().noquote() << objectName() << "has no services";
        return;
    }
    if (m_progress->flow().deviceOnWarningScreen()) {
        // Returning leaves this screen as it was, so the user can unplug the device and press the
        // button again.
        m_s.run->MsgPadrao(ConectadoMsg, false);
        return;
    }
    m_progress->ShowModal();
}
