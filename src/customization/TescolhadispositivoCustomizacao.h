#pragma once
#include "customization/CustomizationServices.h"
#include <QWidget>

class QComboBox;
class PictureButton;
class TcustomPdfDebug;

// The customization's model choice: the models of the catalogue's
// customization list; going on downloads and unpacks the chosen package.
class TescolhadispositivoCustomizacao : public QWidget {
    Q_OBJECT
public:
    explicit TescolhadispositivoCustomizacao(QWidget *parent = nullptr);
    void SetServices(const CustomizationServices &s, TcustomPdfDebug *pdfDebug);

    QComboBox *Mastermodel;
    PictureButton *BtProsseguir;
    PictureButton *Image1; // back

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BtProsseguirClick();
    CustomizationServices m_s;
    TcustomPdfDebug *m_pdfDebug = nullptr;
};
