#pragma once
#include <QWidget>

class QLineEdit;
class PictureButton;

// Asks the customer for a full name and CPF before the first service.
class TformCadastraClienteCpf : public QWidget {
    Q_OBJECT
public:
    explicit TformCadastraClienteCpf(QWidget *parent = nullptr);

    QLineEdit *nome;
    QLineEdit *cpf;
    PictureButton *Image1;      // never again
    PictureButton *BtPular;     // skip
    PictureButton *BtContinuar; // continue

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Continuar();
    void Pular();
    void NaoMostrarNovamente();
    void IrParaMenu(bool refreshCatalogueVersion);
};
