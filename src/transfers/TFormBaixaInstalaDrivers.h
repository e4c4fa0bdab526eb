#pragma once
#include "widgets/ModalScreen.h"
#include <QList>
#include <QStringList>
#include <QTimer>

class RunControl;
struct RepairRun;
class QLabel;
class QProgressBar;
class TDownloader;

// Downloads a queue of packages and unpacks the ZIP ones, numbering its
// steps 1 ... 2n (n downloads, then n extractions). The caller empties the
// queue (ZeraParm), appends one value of each kind per package and shows it
// modally; it works once per showing and closes itself 500 ms after.
// Failures are silent: a package that cannot be fetched or unpacked is
// simply missing afterwards.
class TFormBaixaInstalaDrivers : public ModalScreen {
    Q_OBJECT
public:
    TFormBaixaInstalaDrivers(RunControl *run, const RepairRun *service, QWidget *parent = nullptr);

    QStringList aUrl;
    QStringList aLocalSalvar; // target folders, trailing separator
    QStringList aProgressoGeralTitulo; // overall caption while downloading
    QStringList aTamanho; // size caption kept for the extraction
    QList<bool> aDescompDirSimNao; // keep the archive's folders
    QList<bool> AExtrairParaSubDir; // extract into "_" + file name
    int EtapaInt = 0;

    QLabel *Label1;
    QLabel *progressoGeral;
    QLabel *Etapa;
    QProgressBar *AbProgress;
    QLabel *Tamanho;
    QLabel *ProgressoItem;
    QProgressBar *AbProgressItem;
    QTimer FecharForm;

    // Every step caption shown during the last showing, in order.
    QStringList etapasMostradas;

    void ZeraParm();
    void AddUrl(const QString &Url);
    void AddLocalSalvar(const QString &LocalSalvar);
    void AddDescompDirSimNao(bool DescompDirSimNao);
    void AddProgressoGeralTitulo(const QString &ProgressoGeralTitulo);
    void AddExtrairParaSubDir(bool ExtrairParaSubDir);

    // The two steps; runs once per showing however often it is activated.
    void Executar();
    void FecharFormTimer();

public:
    // A step that waits in the background and has no button: closing it is
    // off until it ends by itself, as the main window's close is.
    void closeRequested() override { }

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void SetEtapa();
    void BaixarPacotes();
    void ExtrairPacotes();
    void DownloadProgress(TDownloader *d);
    bool m_started = false;
    RunControl *m_run = nullptr;
    const RepairRun *m_service = nullptr;
};
