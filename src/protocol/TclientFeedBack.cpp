/*
 * Asks the customer what went wrong with the product, as one choice from a fixed list plus free
 * text. The answers go into the shared TrvUtils object only when Prosseguir finds a choice made;
 * going back rejects the screen and leaves what was stored there. The form is emptied on each
 * showing, so an earlier answer is not carried over.
 */
#include "protocol/TclientFeedBack.h"
#include "widgets/PictureButton.h"
#include "state/TrvUtils.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

const QStringList &TclientFeedBack::Opcoes()
{
    // The position in this list is the button id and the value stored as the answer, so reordering
    // or inserting entries changes what a stored index means. "Vírus" is 1.
    static const QStringList options = {QStringLiteral("Travou no Logo"), QStringLiteral("Vírus"),
        QStringLiteral("Não Liga"), QStringLiteral("Esqueci a senha"), QStringLiteral("Lento ou travando"),
        QStringLiteral("Descarrega rápido"), QStringLiteral("Não segura carga"), QStringLiteral("Desliga sozinho"),
        QStringLiteral("Outros motivos")};
    return options;
}

TclientFeedBack::TclientFeedBack(TrvUtils *rv, QWidget *parent) : ModalScreen(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("clientFeedBack"));
    setStyleSheet(QStringLiteral("TclientFeedBack { background: white; } QLabel { color: rgb(66,64,65); }"));
    auto *title = new QLabel(QStringLiteral("Olá, por favor informe o que houve com seu produto:"), this);
    title->setGeometry(40, 20, 897, 34);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: rgb(196,18,48);"));

    auto *group = new QGroupBox(QStringLiteral("Selecione uma das opções:"), this);
    group->setGeometry(40, 64, 897, 130);
    auto *grid = new QGridLayout(group);
    opcoes = new QButtonGroup(this);
    for (int i = 0; i < Opcoes().size(); ++i) {
        auto *radio = new QRadioButton(Opcoes().at(i), group);
        radio->setObjectName(QStringLiteral("opcao%1").arg(i));
        // The id is given explicitly so that checkedId() returns the list position directly.
        opcoes->addButton(radio, i);
        // Five options to a row: index 7 lands in row 1, column 2, counting from zero.
        grid->addWidget(radio, i / 5, i % 5);
    }

    auto *lbl = new QLabel(QStringLiteral("Descreva o problema:"), this);
    lbl->setGeometry(40, 204, 400, 22);
    descricao = new QPlainTextEdit(this);
    descricao->setObjectName(QStringLiteral("descricao"));
    descricao->setGeometry(40, 228, 897, 150);

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Voltar"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(40, 400, 152, 38);
    BtProsseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Prosseguir"), this);
    BtProsseguir->setObjectName(QStringLiteral("BtProsseguir"));
    // The right edge falls at 977 - 40 = 937, in line with the boxes above, which start at 40 and
    // are 897 wide.
    BtProsseguir->setGeometry(977 - 40 - 152, 400, 152, 38);

    connect(Image1, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(BtProsseguir, &QAbstractButton::clicked, this, [this] { Prosseguir(); });
}

void TclientFeedBack::showEvent(QShowEvent *e)
{
    // No option chosen and no text each time the question shows.
    opcoes->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why exclusivity is
    // off during this loop and restored after it.
    for (QAbstractButton *b : opcoes->buttons())
        b->setChecked(false);
    opcoes->setExclusive(true);
    descricao->clear();
    ModalScreen::showEvent(e);
}

void TclientFeedBack::Prosseguir()
{
    const int index = opcoes->checkedId();
    // checkedId() is -1 while nothing is chosen. The message is shown and the screen stays open
    // with the typed text intact.
    if (index < 0) {
        m_rv->MsgPadrao(QStringLiteral("É necessário selecionar um motivo"), false);
        return;
    }
    m_rv->ClientFeedBackIndex = QString::number(index);
    // The description is optional: an empty text is stored as it is and overwrites an earlier one.
    m_rv->ClientFeedBackText = descricao->toPlainText();
    accept();
}
