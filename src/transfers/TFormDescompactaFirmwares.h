#pragma once
#include "widgets/ModalScreen.h"
#include <QTimer>

class RunControl;
struct RepairRun;
struct Installation;
class QLabel;
class QProgressBar;
class WaitSpinner;

// Unpacks the chosen product's firmware package (".zip" or ".rar") into a
// folder of its own under the firmware folder, with overall and per-entry
// progress, and leaves that folder in the service's ItemIsoPlace. Closes itself
// two seconds after the work ends.
class TFormDescompactaFirmwares : public ModalScreen {
    Q_OBJECT
public:
    TFormDescompactaFirmwares(
        RunControl *run, RepairRun *service, const Installation *installation, QWidget *parent = nullptr);

    QString FirmwareFilename;
    QString extencao;
    QString diretorioExtrair;
    QString NomeSemExtencao;

    WaitSpinner *Animacao;
    QLabel *progressoGeral;
    QProgressBar *AbProgress;
    QLabel *Progressoitem;
    QProgressBar *AbProgressItem;
    QTimer tickclose;

    // The unpacking; runs once per showing however often the screen is activated.
    void Descompactar();
    void tickcloseTimer();

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void DescompactaRar();
    void DescompactaZip();
    bool m_started = false;
    RunControl *m_run = nullptr;
    RepairRun *m_service = nullptr;
    const Installation *m_installation = nullptr;
};
