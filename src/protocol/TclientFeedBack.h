#pragma once
#include "widgets/ModalScreen.h"

class TrvUtils;
class QButtonGroup;
class QPlainTextEdit;
class PictureButton;

// Asks what happened to the product before a repair family is chosen.
class TclientFeedBack : public ModalScreen {
    Q_OBJECT
public:
    TclientFeedBack(TrvUtils *rv, QWidget *parent = nullptr);
    static const QStringList &Opcoes();

    QButtonGroup *opcoes;
    QPlainTextEdit *descricao;
    PictureButton *BtProsseguir;
    PictureButton *Image1;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Prosseguir();
    TrvUtils *m_rv = nullptr;
};
