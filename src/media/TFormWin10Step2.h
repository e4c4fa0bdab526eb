#pragma once
#include "media/MediaServices.h"
#include <QWidget>

class QLabel;
class PictureButton;
class TFormWin10Step3;

// Action choice of the Windows 10 and TV-box media: create the media (the
// progress screen, then the success screen), or read the process manual.
class TFormWin10Step2 : public QWidget {
    Q_OBJECT
public:
    TFormWin10Step2(const MediaServices &s, TFormWin10Step3 *progress, QWidget *success, QWidget *parent = nullptr);

    QLabel *Titulo;
    QLabel *ImgDispositivo;
    PictureButton *Bt01;
    QLabel *Aviso;
    PictureButton *Image2;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Bt01Click();
    MediaServices m_s;
    TFormWin10Step3 *m_progress;
    QWidget *m_success;
};
