#pragma once
#include "rewriters/framework/ToolLaunch.h"
#include "rewriters/spreadtrum/SpdtOutputWatcher.h"
#include "widgets/ModalScreen.h"
#include <QDateTime>
#include <functional>
#include <memory>

class RunControl;
struct Installation;
struct RepairRun;
class Tlog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class PictureButton;
class SpdtScreenLink;

// The worker-thread Spreadtrum rewriter (burn mode 14): starts the worker
// that runs "CmdDloader.exe" and shows what its output reports; the tool's
// output decides the outcome when the tool ends. Shown modally; one showing
// starts one worker.
class TFormSpdtRewriteThread : public ModalScreen {
    Q_OBJECT
public:
    struct Services {
        RunControl *run = nullptr;
        RepairRun *service = nullptr;
        const Installation *installation = nullptr;
        Tlog *log = nullptr;
        // The common success screen (TFormRegravacaoSucesso), shown modally.
        std::function<void()> showSuccess;
    };
    explicit TFormSpdtRewriteThread(const Services &services, QWidget *parent = nullptr);
    ~TFormSpdtRewriteThread() override;

    // Program time of the timers.
    static constexpr int kKillRewriterMs = 30000;
    static constexpr int kTickMs = 1000;
    static constexpr int kCountdownMinutes = 15;
    // The watchdog ends "UpgradeDownload.exe" when the memo holds fewer characters.
    static constexpr int kWatchdogMemoChars = 700;

    void inicializar();
    void IniciaContadores();
    void BtnSairSemRegravarClick();
    // Closing the screen is its SAIR button.
    void closeRequested() override { BtnSairSemRegravarClick(); }

    // Hand-overs of the worker (run on the window thread, the worker waiting).
    void WorkerStarted();
    void AppendOutput(const QString &text);
    void StageReported(SpdtOutputWatcher::Event e);
    void Finalizou();

    // The package the worker was given (empty when none was found).
    QString PacotePath;
    bool DownloadSucess = false;
    QDateTime VarTempo;

    QLabel *NomeProduto;
    QLabel *ImgDispositivo;
    QWidget *Panel1;
    QLabel *Msg;
    QWidget *painel;
    QLabel *msgfull;
    QLabel *ltempo;
    QLabel *temporestante;
    QProgressBar *AbProgress;
    QPlainTextEdit *Memo1;
    QLabel *Stub;
    PictureButton *BtnSairSemRegravar;
    QTimer *KillRewriter;
    QTimer *ticktempo;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void KillRewriterTimer();
    void ticktempoTimer();
    // Ends the run: timers stopped, the worker's later hand-overs dropped.
    void endRun();
    void killUpgradeDownload();
    void logLine(const QString &line);
    void statusAndAction(const QString &text);

    Services m_s;
    ToolLaunch m_launch; // read when the run starts
    std::shared_ptr<SpdtScreenLink> m_link;
    bool m_started = false;
};
