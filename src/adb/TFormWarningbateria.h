#pragma once
#include "widgets/ModalScreen.h"
#include <QString>

class QLabel;
class PictureBox;
class PictureButton;
struct RepairRun;

// Reminds the user, before a tablet, notebook or smartphone is recovered,
// that it needs charge, and lets the user stop to charge it first (the
// choice is WarninigBateria()). It reads the service's product type.
class TFormWarningbateria : public ModalScreen {
    Q_OBJECT
public:
    explicit TFormWarningbateria(const RepairRun *service, QWidget *parent = nullptr);

    // The user chose to charge the product first (Continuar depois); false
    // when the screen was closed any other way.
    bool WarninigBateria() const { return m_chargeFirst; }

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
    const RepairRun *m_service;
    bool m_chargeFirst = false;
};
