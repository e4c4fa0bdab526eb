#pragma once
#include "widgets/ModalScreen.h"
#include <QStringList>

class RunControl;
struct Installation;
class QLabel;
class QProgressBar;
class QTimer;

// Installs the USB drivers of the driver folder once per computer: every
// publisher certificate, then every driver package, in the folder and its
// subfolders. Shown modally; it works on its own and closes itself.
class TNewDriversInstall : public ModalScreen {
    Q_OBJECT
public:
    TNewDriversInstall(RunControl *run, const Installation *installation, QWidget *parent = nullptr);

    QStringList ArrayListOfDrivers;
    QStringList ArrayListOfCertificates;
    QString DriverDir;

    QLabel *Label1;
    QLabel *progressoGeral;
    QProgressBar *AbProgress;
    QTimer *tickstart;
    QTimer *tickclose;

    // The installation itself (certificates, packages, the flag).
    void InstalaDrivers();

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void InstalaCertificados();
    void InstalaPacotes();
    // Writes the one-line batch file and runs it hidden, waiting for it.
    void RunBatch(const QString &batchFile, const QString &command);
    RunControl *m_run = nullptr;
    const Installation *m_installation = nullptr;
};
