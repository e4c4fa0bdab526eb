#pragma once
#include "widgets/ModalScreen.h"
#include <QString>

class QLabel;
class PictureBox;
class PictureButton;
class TrvUtils;

// Reminds the user, before a tablet, notebook or smartphone is recovered,
// that it needs charge, and lets the user stop to charge it first (leaves
// the choice in rvUtils->WarninigBateria).
class TFormWarningbateria : public ModalScreen {
    Q_OBJECT
public:
    explicit TFormWarningbateria(TrvUtils *rv, QWidget *parent = nullptr);

    // The message for a product type ("0" tablet, "1" notebook, "2" smartphone).
    static QString MensagemPara(const QString &productType);
    // Which picture a product type shows: 0 tablet, 1 notebook, 2 smartphone, -1 none.
    static int FiguraPara(const QString &productType);

    QLabel *Label2;
    PictureBox *WTablet;
    PictureBox *WNote;
    PictureBox *wSmart;
    PictureButton *Btnprosseguir;
    PictureButton *btncontinuardepois;

protected:
    void showEvent(QShowEvent *e) override;

private:
    TrvUtils *m_rv;
};
