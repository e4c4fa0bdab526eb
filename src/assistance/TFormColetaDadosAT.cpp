/*
 * Builds the registration form and checks its two fields before the collection-point service gets
 * them. BtContinuarClick stops at the first field that fails, shows a message and leaves the input
 * in place; GravaDadosAT is called only when both pass. Cancelling asks first and then calls
 * DesfazAt. The form never closes itself, so what follows either outcome is up to m_at.
 */
#include "assistance/TFormColetaDadosAT.h"
#include "assistance/TRvAT.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>

TFormColetaDadosAT::TFormColetaDadosAT(TrvUtils *rv, TRvAT *at, QWidget *parent) : QWidget(parent), m_rv(rv), m_at(at)
{
    setObjectName(QStringLiteral("FormColetaDadosAT"));
    setFixedSize(977, 469);
    setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(66,64,65); font-size: 15px; } "
        "QLineEdit { font-size: 16px; padding: 4px; border: 1px solid rgb(180,180,180); border-radius: 4px; }"));
    auto *titulo = MakeScreenLabel(this, "Titulo", QStringLiteral("Entre com seus dados:"), QRect(0, 30, 977, 36),
        QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(196,18,48);"));
    titulo->setAlignment(Qt::AlignCenter);
    auto *frame = new QFrame(this);
    // The style rule below finds the frame by this name. The name also keeps the border off the
    // labels inside, which are QFrames too.
    frame->setObjectName(QStringLiteral("painelDados"));
    frame->setGeometry((977 - 560) / 2, 90, 560, 200);
    frame->setStyleSheet(QStringLiteral("#painelDados { border: 2px solid rgb(66,64,65); border-radius: 10px; }"));
    auto *lNome = new QLabel(QStringLiteral("Nome Fantasia"), frame);
    lNome->setGeometry(30, 20, 500, 24);
    nome = new QLineEdit(frame);
    nome->setObjectName(QStringLiteral("nome"));
    nome->setGeometry(30, 46, 500, 36);
    auto *lCnpj = new QLabel(QStringLiteral("CNPJ (somente números)"), frame);
    lCnpj->setGeometry(30, 104, 500, 24);
    cnpj = new QLineEdit(frame);
    cnpj->setObjectName(QStringLiteral("cnpj"));
    cnpj->setGeometry(30, 130, 500, 36);
    // Limits typing to 14 digits but lets shorter or empty text through, so the full check waits
    // for BtContinuarClick.
    cnpj->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,14}")), cnpj));

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Cancelar"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Integer halves: 977 / 2 is 488, so this button spans 306 to 458 and the other starts at 518,
    // 30 pixels either side of the centre.
    Image1->setGeometry(977 / 2 - 30 - 152, 330, 152, 38);
    BtContinuar = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Continuar"), this);
    BtContinuar->setObjectName(QStringLiteral("BtContinuar"));
    BtContinuar->setGeometry(977 / 2 + 30, 330, 152, 38);
    connect(BtContinuar, &QAbstractButton::clicked, this, [this] { BtContinuarClick(); });
    connect(Image1, &QAbstractButton::clicked, this, [this] { Image1Click(); });
}

void TFormColetaDadosAT::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example after restoring a minimized
    // window. Returning here keeps what was typed; a show by the program starts empty.
    if (e->spontaneous())
        return;
    nome->clear();
    cnpj->clear();
}

void TFormColetaDadosAT::BtContinuarClick()
{
    // Nine characters are refused, ten are the least accepted.
    if (nome->text().size() <= 9) {
        m_rv->MsgPadrao(QStringLiteral("Nome fantasia em branco ou menos que 10 caracteres"), false);
        return;
    }
    if (!TRvAT::isCNPJ(cnpj->text())) {
        m_rv->MsgPadrao(QStringLiteral("Cnpj em branco ou inválido"), false);
        return;
    }
    m_at->GravaDadosAT(nome->text(), cnpj->text());
}

void TFormColetaDadosAT::Image1Click()
{
    // The true argument makes this a question whose answer counts; a refusal changes nothing and
    // the form stays.
    if (m_rv->MsgPadrao(QStringLiteral("Atenção, Tem certeza que quer cancelar o cadastro de posto de coleta ?"), true))
        m_at->DesfazAt();
}
