/*
 * Shows a message or a yes/no question in a panel in the middle of the screen. Each button closes
 * the dialog with its own result code; Ask sets the text and the visible buttons on every call, so
 * one form can serve many messages, and turns the code into a bool.
 */
#include "shell/TformMsg.h"
#include "widgets/PictureButton.h"
#include <QFrame>
#include <QLabel>

TformMsg::TformMsg(QWidget *parent) : ModalScreen(parent)
{
    setObjectName(QStringLiteral("formMsg"));
    setStyleSheet(QStringLiteral("TformMsg { background: rgb(242,242,242); }"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panelMsg"));
    // Centres the panel: (977 - 649) / 2 = 164 and (469 - 297) / 2 = 86.
    panel->setGeometry((977 - 649) / 2, (469 - 297) / 2, 649, 297);
    panel->setStyleSheet(
        QStringLiteral("#panelMsg { background: white; border: 2px solid rgb(66,64,65); border-radius: 10px; }"));

    auto *title = new QLabel(QStringLiteral("RESTOVO"), panel);
    title->setGeometry(0, 12, 649, 28);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("color: rgb(196,18,48); font-size: 18px; font-weight: bold;"));

    mensagem = new QLabel(panel);
    mensagem->setObjectName(QStringLiteral("mensagem"));
    mensagem->setGeometry(5, 55, 639, 161);
    mensagem->setWordWrap(true);
    mensagem->setAlignment(Qt::AlignCenter);
    mensagem->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 15px;"));

    // Gives 237, which leaves 22 pixels below buttons 38 high.
    const int y = 297 - 38 - 22;
    BtnSim = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("SIM"), panel);
    BtnSim->setObjectName(QStringLiteral("BtnSim"));
    BtnSim->setGeometry(40, y, 152, 38);
    BtnOk = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("OK"), panel);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Sits between the other two in the same row; Ask shows either this button or that pair.
    BtnOk->setGeometry((649 - 152) / 2, y, 152, 38);
    BtnNao = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("NÃO"), panel);
    BtnNao->setObjectName(QStringLiteral("BtnNao"));
    BtnNao->setGeometry(649 - 40 - 152, y, 152, 38);

    connect(BtnSim, &QAbstractButton::clicked, this, [this] { done(mrYes); });
    connect(BtnNao, &QAbstractButton::clicked, this, [this] { done(mrNo); });
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { done(mrOk); });
}

bool TformMsg::Ask(const QString &aTexto, bool SimNao)
{
    BtnSim->setVisible(SimNao);
    BtnNao->setVisible(SimNao);
    BtnOk->setVisible(!SimNao);
    mensagem->setText(aTexto);
    const int result = ShowModal();
    // For a question only SIM gives true, and closing it any other way counts as no. A plain
    // message returns true however it was closed.
    return SimNao ? result == mrYes : true;
}
