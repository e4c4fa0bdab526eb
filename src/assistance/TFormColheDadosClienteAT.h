#pragma once
#include "widgets/ModalScreen.h"
#include <QString>

class QLabel;
class QLineEdit;
class PictureButton;
class TRvAT;
class TrvUtils;

// At the end of a successful service in collection-point mode, the operator
// enters the customer's data (modal).
class TFormColheDadosClienteAT : public ModalScreen {
    Q_OBJECT
public:
    TFormColheDadosClienteAT(TrvUtils *rv, TRvAT *at, QWidget *parent = nullptr);

    QLineEdit *nome;
    QLineEdit *cpf;
    QLineEdit *dtcompra;
    QLineEdit *email;
    PictureButton *Image2; // invoice photo
    QLabel *tickok1;
    PictureButton *BtContinuar;
    PictureButton *Image1; // cancel

    // What the file dialog chose (empty: nothing).
    void EscolherNotaFiscal(const QString &path);
    const QString &NotaFiscal() const { return m_notaFiscal; }

public:
    // Closing the screen is its "Cancelar" button.
    void closeRequested() override { Image1Click(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BtContinuarClick();
    void Image1Click();
    void Image2Click();
    TrvUtils *m_rv;
    TRvAT *m_at;
    QString m_notaFiscal;
};
