#pragma once
#include "widgets/ModalScreen.h"
#include <QTimer>

struct RepairRun;
class QLabel;
class WaitSpinner;

// Waiting screen while a downloaded file's MD5 is checked on a worker
// thread. The caller sets FileName and Md5, clears the service's IsMd5FileOk and
// shows it modally; when it returns, IsMd5FileOk holds the outcome.
class TFormCheckMd5FromUrl : public ModalScreen {
    Q_OBJECT
public:
    TFormCheckMd5FromUrl(RepairRun *service, QWidget *parent = nullptr);

    QString FileName;
    QString Md5;
    bool Processado = false;

    WaitSpinner *Animacao;
    QLabel *Label1;
    QLabel *Label2;
    QTimer iniciatempo;
    QTimer Tickclose;

    void iniciatempoTimer();
    void TickcloseTimer();

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;

private:
    RepairRun *m_service = nullptr;
};
