#pragma once
#include "media/MediaServices.h"
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class PictureButton;

// The result screen of a media flow: title, a bold text, the close button
// (end of service) and the manual button.
class SuccessScreen : public QWidget {
    Q_OBJECT
public:
    SuccessScreen(const MediaServices &s, const QString &text, QWidget *parent = nullptr);

    QLabel *Titulo;
    QPlainTextEdit *Texto;
    PictureButton *Image1;
    PictureButton *Image2;

protected:
    // The service's end is recorded: closing the program now only ends the run.
    void showEvent(QShowEvent *e) override;
    virtual void AbrirManual() = 0;
    MediaServices m_s;
};
