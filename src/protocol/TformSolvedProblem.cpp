/*
 * Asks a yes/no question and passes only a "no" to the telemetry record. Each showing preselects
 * yes, and the exit button reads the choice and closes the screen with accept().
 */
#include "protocol/TformSolvedProblem.h"
#include "protocol/Tlog.h"
#include "widgets/PictureButton.h"
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

TformSolvedProblem::TformSolvedProblem(Tlog *log, QWidget *parent) : ModalScreen(parent), m_log(log)
{
    setObjectName(QStringLiteral("formSolvedProblem"));
    setStyleSheet(QStringLiteral(
        "TformSolvedProblem { background: white; }"
        "QPushButton { font-size: 22px; font-weight: bold; border: 2px solid rgb(66,64,65); border-radius: 10px; "
        "background: white; color: rgb(66,64,65); }"
        "QPushButton:checked { background: rgb(196,18,48); color: white; border-color: rgb(196,18,48); }"));
    auto *question = new QLabel(QStringLiteral("O seu problema foi resolvido? "), this);
    question->setGeometry(0, 60, 977, 50);
    question->setAlignment(Qt::AlignCenter);
    question->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));

    BtnSim = new QPushButton(QStringLiteral("Sim"), this);
    BtnSim->setObjectName(QStringLiteral("BtnSim"));
    // Integer division makes the middle 488, so the buttons span 268 to 468 and 508 to 708, with
    // 40 between them.
    BtnSim->setGeometry(977 / 2 - 20 - 200, 160, 200, 110);
    BtnNao = new QPushButton(QStringLiteral("Não"), this);
    BtnNao->setObjectName(QStringLiteral("BtnNao"));
    BtnNao->setGeometry(977 / 2 + 20, 160, 200, 110);
    // A button group is exclusive by default: checking one button unchecks the other, and a click
    // can't leave both unchecked.
    auto *choice = new QButtonGroup(this);
    for (QPushButton *b : {BtnSim, BtnNao}) {
        b->setCheckable(true);
        choice->addButton(b);
    }

    Image3 = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("Sair"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry((977 - 152) / 2, 360, 152, 38);
    connect(Image3, &QAbstractButton::clicked, this, [this] {
        // Yes needs no write because Tlog::inicializar already set the answer to "1".
        if (BtnNao->isChecked())
            m_log->SetClientProblemSolved(QStringLiteral("0"));
        accept();
    });
}

void TformSolvedProblem::showEvent(QShowEvent *e)
{
    // Through the exclusive group this also clears a "no" left from an earlier showing.
    BtnSim->setChecked(true);
    ModalScreen::showEvent(e);
}
