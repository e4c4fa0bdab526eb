#pragma once
#include <QWidget>

class QLabel;
class WaitSpinner;

// Holds the stage while the recovery work runs: a waiting animation and the
// chosen device's picture.
class TNewWaitForm : public QWidget {
    Q_OBJECT
public:
    explicit TNewWaitForm(QWidget *parent = nullptr);
    // Shows the picture file centred and scaled proportionally into 380 x 380
    // (the built-in "no image" picture when the file cannot be read).
    void SetDevicePicture(const QString &path);

    WaitSpinner *Animacao;
    QLabel *ImgDispositivo;
};
