#pragma once
#include <QWidget>

class QLineEdit;
class PictureButton;
class TRvAT;
class TrvUtils;

// The collection point registers itself: trade name and company number.
class TFormColetaDadosAT : public QWidget {
    Q_OBJECT
public:
    TFormColetaDadosAT(TrvUtils *rv, TRvAT *at, QWidget *parent = nullptr);

    QLineEdit *nome;
    QLineEdit *cnpj;
    PictureButton *BtContinuar;
    PictureButton *Image1; // cancel

    void BtContinuarClick();
    void Image1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    TrvUtils *m_rv;
    TRvAT *m_at;
};
