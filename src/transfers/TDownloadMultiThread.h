#pragma once
#include "widgets/ModalScreen.h"
#include <QTimer>
#include <memory>

struct RepairRun;
class CircularProgress;
class PictureButton;
class QLabel;
class TUMPDownloader;

// The screen on which a firmware (or customization) file is downloaded, one
// file per showing: segmented and resumable, with pause, resume and
// continue-later. The caller sets UrlPassada, filename and the title, clears
// the service's DownloadExecutadoComSucesso and shows it modally; afterwards
// DownloadExecutadoComSucesso or ContinuarDownloadDepois tells what happened,
// or Falhou() when the download failed for good (not found, no space, the
// server stopped answering...): the screen then shows the reason for a few
// seconds and closes itself, and MotivoFalha() holds it.
class TDownloadMultiThread : public ModalScreen {
    Q_OBJECT
public:
    TDownloadMultiThread(RepairRun *service, QWidget *parent = nullptr);
    ~TDownloadMultiThread() override;

    QString UrlPassada;
    QString filename;

    // 100 - round((total - done) / total x 100); 0 when total is 0.
    static qint64 TiraPorcentagem(qint64 completada, qint64 Total);

    QLabel *Label1;
    // The caption above the bar (Label1).
    void SetTitulo(const QString &titulo);
    QLabel *Label2;
    PictureButton *BtPausar;
    PictureButton *BtResumir;
    PictureButton *BtContinuarMaisTarde;
    QLabel *ImgDispositivo;
    CircularProgress *progressbar;
    QLabel *Tamanho;
    QLabel *lprocessado;
    QLabel *lvelocidade;
    QLabel *ltempoEstimado;
    QLabel *LStatusConexao;
    QTimer Tempo;
    QTimer iniciaprocesso;
    QTimer fecharAposFalha;

    // Program time the failure stays on the screen before it closes.
    static constexpr int FalhaVisivelMs = 3000;
    bool Falhou() const { return m_falhou; }
    QString MotivoFalha() const { return m_motivoFalha; }
    // What the screen says about a failed download.
    static QString TextoFalha(const QString &motivo);

    void iniciaprocessoTimer();
    void TempoTimer();
    void BtPausarClick();
    void BtResumirClick();
    void BtContinuarMaisTardeClick();

    // The download of the current showing (null before it starts).
    TUMPDownloader *downloader() const { return m_downloader.get(); }

public:
    // Closing the screen is "Continuar mais tarde" while it is offered.
    void closeRequested() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    void ResetLabels();
    void MostraFalha();

    quint32 tempoinicio = 0;
    bool alreadykicked = false;
    bool m_falhou = false;
    QString m_motivoFalha;
    std::unique_ptr<TUMPDownloader> m_downloader;
    RepairRun *m_service = nullptr;
};
