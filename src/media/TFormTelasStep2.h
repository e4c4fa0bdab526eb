#pragma once
#include "media/MediaServices.h"
#include <QTimer>
#include <QWidget>

class QLabel;
class WaitSpinner;

// The display media's copy: starts 300 ms after it shows, then the success
// screen, or the failure message and the end of service.
class TFormTelasStep2 : public QWidget {
    Q_OBJECT
public:
    TFormTelasStep2(const MediaServices &s, QWidget *success, QWidget *parent = nullptr);

    WaitSpinner *Animacao;
    QLabel *progressoGeral;
    QTimer StartProcess;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void StartProcessTimer();
    MediaServices m_s;
    QWidget *m_success;
};
