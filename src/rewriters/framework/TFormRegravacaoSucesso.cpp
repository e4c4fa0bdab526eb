/*
 * Builds both faces of the success screen once, in the constructor, and leaves the choice between
 * them to showEvent, which decides again at each showing from the product in the shared service
 * state. The same showing updates the flags of that state before the texts are chosen. The two
 * faces cover the same area of the window, so only visibility separates them. The button and a
 * request to close both go through Image1Click, which ends the run first and the dialog second.
 */
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/framework/RebootPicture.h"
#include "rewriters/framework/RewriteSettings.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include <QFrame>
#include <QLabel>

namespace {
// The geometry is relative to `parent`, so a label of PanelReboot moves with the panel: y 10 there
// is y 80 on the screen. The parent owns the label and deletes it.
QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &style)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    l->setWordWrap(true);
    return l;
}
const QString kRed = QStringLiteral("font-size: 16px; font-weight: bold; color: rgb(200,30,30);");
} // namespace

// Keeps `rv` without owning it and reads nothing from it yet; showEvent and Image1Click
// dereference it, so it must be non-null and outlive the screen's use.
TFormRegravacaoSucesso::TFormRegravacaoSucesso(TrvUtils *rv, QWidget *parent) : ModalScreen(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("TFormRegravacaoSucesso"));
    setStyleSheet(QStringLiteral("TFormRegravacaoSucesso { background: white; }"));
    Titulo = label(this, "Titulo", QRect(40, 20, 897, 44),
        QStringLiteral("font-size: 28px; font-weight: bold; color: rgb(40,150,60);"));
    Titulo->setText(QStringLiteral("Recuperação concluída"));
    Memo1 = label(this, "Memo1", QRect(60, 80, 857, 200), QStringLiteral("font-size: 18px; color: rgb(66,64,65);"));
    Memo1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelAviso1 = label(this, "LabelAviso1", QRect(60, 290, 857, 30), kRed);
    LabelAviso1->setText(SuccessTexts::AvisoDezMinutos);
    LabelAviso2 = label(this, "LabelAviso2", QRect(60, 322, 857, 50), kRed);
    LabelAviso2->setText(SuccessTexts::AvisoBotaoLigar);

    PanelReboot = new QFrame(this);
    PanelReboot->setObjectName(QStringLiteral("PanelReboot"));
    // Spans y 70 to 380, over Memo1 and both warnings but above the button at y 395, which
    // therefore serves both faces.
    PanelReboot->setGeometry(0, 70, 977, 310);
    LabelRebootTitulo = label(PanelReboot, "LabelRebootTitulo", QRect(40, 10, 520, 44),
        QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(40,150,60);"));
    LabelRebootTitulo->setText(SuccessTexts::RebootTitulo);
    LabelRebootAviso = label(PanelReboot, "LabelRebootAviso", QRect(40, 70, 520, 120), kRed);
    ImgReboot = label(PanelReboot, "ImgReboot", QRect(600, 0, 340, 300), QString());
    ImgReboot->setAlignment(Qt::AlignCenter);

    Image1 = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("FINALIZAR"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(398, 395, 180, 56);
    connect(Image1, &QAbstractButton::clicked, this, &TFormRegravacaoSucesso::Image1Click);
}

void TFormRegravacaoSucesso::showEvent(QShowEvent *e)
{
    // 1.
    m_rv->Servico.ShowProblemSolved = true;
    m_rv->Servico.ServicoEmAndamento = false; // its end is recorded: closing only ends the run
    ModalScreen::showEvent(e);
    m_rv->IschamarPostoColeta = true;
    // 2. - 3.
    m_panel = SuccessTexts::choose(m_rv->Servico.Produto.BurnProfile().rebootPanel,
        RewriteSettings::RebootPanelExceptModels().contains(m_rv->Servico.Produto.ItemCodigo),
        RewriteSettings::RebootCableTextModels().contains(m_rv->Servico.Produto.ItemCodigo));
    // Either reboot variant counts here; the cable one differs only in its warning and picture.
    const bool reboot = m_panel != SuccessTexts::Panel::Ordinary;
    // Each widget is set both ways, not just hidden, so a later showing with another product
    // starts from the right face.
    PanelReboot->setVisible(reboot);
    Titulo->setVisible(!reboot);
    Memo1->setVisible(!reboot);
    LabelAviso1->setVisible(!reboot);
    LabelAviso2->setVisible(!reboot);
    if (reboot) {
        const bool cable = m_panel == SuccessTexts::Panel::RebootCable;
        LabelRebootAviso->setText(cable ? SuccessTexts::RebootAvisoCabo : SuccessTexts::RebootAviso);
        // The label has a fixed 340 x 300 geometry, so its size is already known here, before any
        // layout or painting.
        ImgReboot->setPixmap(RebootPicture::draw(cable, ImgReboot->size()));
    } else {
        Memo1->setText(SuccessTexts::memo(RewriteSettings::productSite()).join(QLatin1Char('\n')));
    }
}

void TFormRegravacaoSucesso::Image1Click()
{
    // 4.
    m_rv->FecharSistema();
    // FecharSistema runs first and may leave the dialog already hidden; accept is then skipped, so
    // the dialog is not finished a second time.
    if (isVisible())
        accept();
}
