#pragma once
#include "rewriters/framework/SuccessTexts.h"
#include "widgets/ModalScreen.h"

class TrvUtils;
class PictureButton;
class QFrame;
class QLabel;

// The common success screen of the rewrite flows (modal): the ordinary
// texts, or for burn mode 9 the panel that asks for the REBOOT button. Its
// one button ends the run.
class TFormRegravacaoSucesso : public ModalScreen {
    Q_OBJECT
public:
    explicit TFormRegravacaoSucesso(TrvUtils *rv, QWidget *parent = nullptr);

    QLabel *Titulo;
    QLabel *Memo1; // the ordinary memo
    QLabel *LabelAviso1; // red: up to 10 minutes to start
    QLabel *LabelAviso2; // red: unplug and hold the power button
    QFrame *PanelReboot;
    QLabel *LabelRebootTitulo;
    QLabel *LabelRebootAviso; // red
    QLabel *ImgReboot; // the REBOOT button picture (first or second)
    PictureButton *Image1; // ends the run

    SuccessTexts::Panel panel() const { return m_panel; }
    void Image1Click();
    // Closing the screen is its button: the end of the run.
    void closeRequested() override { Image1Click(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    TrvUtils *m_rv;
    SuccessTexts::Panel m_panel = SuccessTexts::Panel::Ordinary;
};
