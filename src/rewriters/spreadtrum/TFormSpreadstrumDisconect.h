#pragma once
#include "widgets/ModalScreen.h"

class TrvUtils;
class QLabel;
class PictureButton;

// Asks the user to switch the Spreadtrum device off and unplug it (and to
// reseat a phone's battery) before the rewrite; closes only once no
// Spreadtrum device is attached.
class TFormSpreadstrumDisconect : public ModalScreen {
    Q_OBJECT
public:
    explicit TFormSpreadstrumDisconect(TrvUtils *rv, QWidget *parent = nullptr);

    void BtnAvancaoClick();
    // No cancel button here: closing asks, then abandons the rewrite.
    void closeRequested() override;

    QLabel *Titulo;
    QLabel *Atencao;
    QLabel *Texto;
    QLabel *Bateria;
    PictureButton *BtnAvancao;

private:
    TrvUtils *m_rv;
};
