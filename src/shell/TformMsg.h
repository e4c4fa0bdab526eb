#pragma once
#include "widgets/ModalScreen.h"

class QLabel;
class PictureButton;

// The standard message box: information with OK, or a yes/no question.
class TformMsg : public ModalScreen {
    Q_OBJECT
public:
    // Modal results of the three buttons.
    enum Result { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

    explicit TformMsg(QWidget *parent = nullptr);
    // MsgPadrao: true for a question answered yes; always true for information.
    bool Ask(const QString &aTexto, bool SimNao);

    QLabel *mensagem;
    PictureButton *BtnSim;
    PictureButton *BtnOk;
    PictureButton *BtnNao;
};
