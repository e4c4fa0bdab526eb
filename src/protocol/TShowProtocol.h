#pragma once
#include "widgets/ModalScreen.h"
#include <functional>

class TrvUtils;
class QFileDialog;
class QLabel;
class QTextEdit;
class QTextDocument;
class PictureButton;

// The last screen of every run: the protocol number to note, copy, save or print.
class TShowProtocol : public ModalScreen {
    Q_OBJECT
public:
    TShowProtocol(TrvUtils *rv, QWidget *parent = nullptr);

    QLabel *Lprotocolo;
    QTextEdit *memo1;
    QFileDialog *SaveD;
    PictureButton *Image2; // copy
    PictureButton *Image3; // save
    PictureButton *Image4; // print
    PictureButton *Image5; // back to the start
    PictureButton *Image1; // leave

    // Prints a document on the default printer (tests replace it).
    std::function<void(QTextDocument &)> printDocument;

public:
    // Closing the screen is its end button.
    void closeRequested() override { accept(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Copiar();
    void Salvar();
    void Imprimir();
    TrvUtils *m_rv = nullptr;
};
