/*
 * Swaps full-size screens on one stage: the outgoing screen is hidden, the incoming one is painted
 * white, put under the same parent and shown.
 */
#include "shell/TFormShow.h"
#include "widgets/StagePanel.h"

void TFormShow::Prepare(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setGeometry(0, 0, 977, 469);
    w->update();
}

void TFormShow::ExibirForm(StagePanel *panel, QWidget *abrir)
{
    atual = abrir;
    // With no predecessor yet, anterior points at the first screen itself.
    anterior = abrir;
    Prepare(abrir);
    abrir->setParent(panel, Qt::Widget);
    abrir->setGeometry(0, 0, 977, 469);
    // Needed after setParent, which leaves a widget hidden.
    abrir->show();
}

void TFormShow::ExibirForm(QWidget *fechar, QWidget *abrir)
{
    fechar->hide();
    anterior = fechar;
    atual = abrir;
    Prepare(abrir);
    QWidget *stage = fechar->parentWidget();
    if (abrir->parentWidget() != stage)
        abrir->setParent(stage, Qt::Widget);
    abrir->setGeometry(0, 0, 977, 469);
    abrir->show();
}
