/*
 * Builds the closing page of a customization: one button opens the manual, the other ends the
 * program. Both clicks and the show handler go through the TrvUtils pointer handed over by
 * SetServices, and do nothing while it is null. The page borrows that pointer and does not delete
 * it.
 */
#include "customization/TcustomSucess.h"
#include "customization/CustomManual.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QLabel>
#include <QShowEvent>

TcustomSucess::TcustomSucess(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customSucess"));
    setFixedSize(977, 469);
    auto *titulo = MakeScreenLabel(this, "Titulo", QStringLiteral("Transferencia feita com sucesso!"),
        QRect(0, 50, 977, 44), QStringLiteral("font-size: 28px; font-weight: bold; color: rgb(0,140,60);"));
    titulo->setAlignment(Qt::AlignCenter);
    auto *texto = MakeScreenLabel(this, "Texto",
        QStringLiteral("clique no icone abaixo para ver as instruções de troca do papel de parede"),
        QRect(0, 110, 977, 30), QStringLiteral("font-size: 18px; color: rgb(66,64,65);"));
    texto->setAlignment(Qt::AlignCenter);
    Image2 = new PictureButton(QStringLiteral(":/img/help.svg"), QStringLiteral("MANUAL"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry((977 - 120) / 2, 160, 120, 150);
    Image2->setCaptionRect(QRect(0, 120, 120, 30));
    Image2->setCaptionColor(QColor(66, 64, 65));
    Image2->setCaptionPixelSize(18);
    Image1 = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("Fechar"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry((977 - 152) / 2, 360, 152, 38);
    // The pointer is read at the click, not at connection, so SetServices may be called after
    // construction.
    connect(Image2, &QAbstractButton::clicked, this, [this] {
        if (m_rv)
            CustomManual::Abrir(*m_rv, m_rv->Instalacao);
    });
    connect(Image1, &QAbstractButton::clicked, this, [this] {
        if (m_rv)
            m_rv->FecharSistema();
    });
}

void TcustomSucess::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program sets the flag.
    if (!e->spontaneous() && m_rv)
        m_rv->Servico.ShowProblemSolved = true;
}
