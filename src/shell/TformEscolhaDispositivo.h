#pragma once
#include "shell/ShellServices.h"
#include <QWidget>

class PictureButton;
class QComboBox;
class QLabel;

// The device choice: the product line (group) of the chosen family and, for
// lines with several models, the model. Continue checks the choice, loads the
// product into the service state and hands over to the rewrite.
class TformEscolhaDispositivo : public QWidget {
    Q_OBJECT
public:
    explicit TformEscolhaDispositivo(QWidget *parent = nullptr);
    void SetServices(const ShellServices &services) { m_s = services; }

    // Show handler: rebuilds both lists for rvUtils->Servico.ItemProductType.
    void FormShow();
    // A group was chosen (or typed): its picture, models and product row.
    void MastermodelChange();
    // A model was chosen (or typed): the product row follows it.
    void modeloChange();
    void Image1Click(); // back to the menu
    void BtProsseguirClick(); // continue

    // The picture of the current group (cached picture or "no-image.png").
    QString GroupPicturePath() const;

    QLabel *LabelDispositivo; // "Selecione seu dispositivo"
    QComboBox *Mastermodel;
    QLabel *Label2;
    QComboBox *modelo;
    QLabel *label_tablet;
    QLabel *label_smart;
    QLabel *ImgDispositivo;
    PictureButton *BtProsseguir;
    PictureButton *Image1;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ShowHints();
    void ShowGroup(); // picture, models, product row, model list visibility
    QStringList Items(QComboBox *box) const;
    bool m_filling = false;
    ShellServices m_s;
};
