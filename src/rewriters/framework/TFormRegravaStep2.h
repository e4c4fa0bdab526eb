#pragma once
#include "rewriters/DeviceWait.h"
#include "rewriters/FlowEnds.h"
#include "rewriters/ToolProcess.h"
#include "rewriters/framework/RewriteFlow.h"
#include "rewriters/framework/RewriteServices.h"
#include "widgets/ModalScreen.h"
#include <QDateTime>
#include <memory>

class PictureButton;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class RunControl;

// The modal progress screen of a rewrite flow: starts the tool, waits for
// the device in its download mode, counts down and judges, and ends the run
// in success, failure, not found or (screens with a cancel button) cancel.
// Every flow runs through it the same way; its RewriteFlow gives the texts,
// the command line and the special steps. The run starts when the screen is
// shown, once per showing.
class TFormRegravaStep2 : public ModalScreen {
    Q_OBJECT
public:
    // Where the run is.
    enum class Phase {
        Idle, // not started in this showing
        Pausing, // tool launched, device not yet wanted
        Waiting, // waiting for the device
        Writing, // countdown and judge running
        Ended,
    };
    Q_ENUM(Phase)

    TFormRegravaStep2(std::unique_ptr<RewriteFlow> flow, QWidget *parent = nullptr);
    ~TFormRegravaStep2() override;
    void SetServices(const RewriteServices &services) { m_s = services; }

    // ---- the fields of the run (reset at its start) ----
    bool FlagAbort = false; // the user asked to stop (screens with a cancel button)
    bool FlagAchei = false; // the device was found in its download mode
    bool FlagFimRegravacao = false; // the judge decided success
    bool FlagfinalizouMal = false; // the judge decided failure
    QDateTime VarTempo; // the moment the countdown reaches zero
    qint64 TempoTotalDeRegravacao = 0; // tick count when the writing phase began

    // ---- controls ----
    QLabel *NomeProduto;
    QLabel *ImgDispositivo;
    QFrame *Panel1;
    QLabel *Msg; // the instructions
    QFrame *painel;
    QLabel *msgfull; // one-line state
    QLabel *ltempo; // "TEMPO RESTANTE"
    QLabel *tempo; // the countdown
    QProgressBar *AbProgress;
    PictureButton *BtnSairSemRegravar = nullptr; // only where the flow has a cancel button
    QTimer *tempoRegravacao; // 1000 ms: the countdown, which acts on the judge's flags
    QTimer *ControleDeTempoDeRegravacao; // 5000 ms: the judge
    QTimer *MsgTimer; // the flow's message timer (Tvolume)

    // ---- the steps of the run ----
    void Inicializar(); // the start of the run
    void PrepareLaunch(); // reads the run's tool, firmware and product (the first step of Inicializar)
    void ChamaRegravador(); // starts the tool (the flow's launch)
    void AguardaConexao(); // waits for the device (500 ms polls)
    void IniciaTempoRegravacao(); // the writing phase
    bool isReWriterStillON(); // the judge's presence test P (false when unknown)
    void FinalizouBem();
    void FinalizouMal();
    void NaoEncontrado();
    void Cancelado();
    void BtnSairSemRegravarClick();
    // Closing the screen: its cancel button where it has one; otherwise the
    // question, then the cancel end (the tool is ended, the run recorded).
    void closeRequested() override;

    // ---- for the flows' special steps ----
    // Messages, the end of the run and programs started for a special step.
    RunControl &run() const;
    // The tool, firmware and product of this run, read when it started.
    const ToolLaunch &launch() const { return m_launch; }
    Tlog *log() const { return m_s.log; }
    RewriteFlow &flow() const { return *m_flow; }
    const FlowTable::Row &row() const { return m_flow->row(); }
    void SetMsg(const RewriteFlow::Instructions &instructions);
    void LogLine(const QString &line); // a line of the operation log
    void LastAction(const QString &action);
    Phase phase() const { return m_phase; }
    // Starts the vendor tool (hidden, without waiting) and keeps it: its
    // end decides the run when it never starts or ends in failure. A later
    // start replaces the tool watched.
    void StartTool(const QString &fileName, const QString &parameters, const QString &workingDir,
        const QString &command, const QString &name = QString());
    // The tool's command line could not be built: it counts as never started.
    void NoteToolNotStarted(const QString &command, const QString &name = QString());
    // What is known of the tool started last (Unwatched when none).
    RewriteJudge::ToolEnd ToolEndNow();
    // The run fails because of its tool: the reason goes to the operation
    // log and the tool's end to the diagnostic log; `beforeWriting`: it
    // ended before it could write, so the user reads that the repair could
    // not start. The countdown (or the caller) acts on it.
    void FailByTool(bool beforeWriting);
    // The text Msg shows for a text written with "\r\n" line breaks.
    static QString ShownText(const QString &text);

Q_SIGNALS:
    void phaseChanged(TFormRegravaStep2::Phase phase);

protected:
    // P for this tick: the flow's presence test; nullopt when unknown.
    virtual std::optional<bool> presence();
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void setPhase(Phase p);
    void continueToWait();
    void pauseTick();
    void waitTick();
    void waitEnded(DeviceWait::Outcome outcome);
    void countdownTick();
    void judgeTick();
    void stopTimers();
    void end(FlowEnds::End which);

    std::unique_ptr<RewriteFlow> m_flow;
    RewriteServices m_s;
    ToolLaunch m_launch;
    Phase m_phase = Phase::Idle;
    bool m_runStarted = false;
    bool m_paused = false;
    qint64 m_pauseStart = 0;
    int m_pauseMs = 0;
    qint64 m_waitStart = 0;
    QTimer *m_pauseTimer;
    QTimer *m_waitTimer;
    std::unique_ptr<ToolProcess> m_tool;
    QString m_toolFailure; // the operation-log line of a failure caused by the tool
    bool m_toolNotStarted = false; // it ended before writing: "could not start"
};
