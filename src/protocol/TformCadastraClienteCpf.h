#pragma once
#include <QWidget>

class Tlog;
class TrvUtils;
class QLineEdit;
class PictureButton;

// Asks the customer for a full name and CPF before the first service.
class TformCadastraClienteCpf : public QWidget {
    Q_OBJECT
public:
    TformCadastraClienteCpf(TrvUtils *rv, QWidget *parent = nullptr);
    // The operation log starts when the customer goes on to the menu.
    void SetLog(Tlog *log) { m_log = log; }

    QLineEdit *nome;
    QLineEdit *cpf;
    PictureButton *Image1; // never again
    PictureButton *BtPular; // skip
    PictureButton *BtContinuar; // continue

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Continuar();
    void Pular();
    void NaoMostrarNovamente();
    void IrParaMenu(bool refreshCatalogueVersion);
    TrvUtils *m_rv = nullptr;
    Tlog *m_log = nullptr;
};
