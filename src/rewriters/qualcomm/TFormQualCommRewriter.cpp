/*
 * Runs two tools in sequence inside the writing phase of the base screen: first the programmer,
 * then the loader. The phaseChanged signal leads to ChamaRegravadores(), a repeating timer polls
 * the programmer's end in programmerCheck(), and a good end leads to startLoader(). m_stage tells
 * presence() which tool is due, and m_launched keeps the sequence to one start per writing phase.
 * Any failure goes to FailByTool() and the loader is not started.
 */
#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "rewriters/RewriterCommandLine.h"
#include "state/ProgramRunner.h"
#include "state/TrvUtils.h"
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TFormQualCommRewriter::TFormQualCommRewriter(QWidget *parent)
    : TFormRegravaStep2(std::make_unique<QualcommFlow>(), parent)
{
    m_programmerTimer = new QTimer(this);
    m_programmerTimer->setObjectName(QStringLiteral("programador"));
    connect(m_programmerTimer, &QTimer::timeout, this, &TFormQualCommRewriter::programmerCheck);
    connect(this, &TFormRegravaStep2::phaseChanged, this, &TFormQualCommRewriter::onPhase);
}

void TFormQualCommRewriter::onPhase(Phase p)
{
    // Writing may be signalled again during the same run; m_launched lets only the first one start
    // the tools.
    if (p == Phase::Writing && !m_launched) {
        m_launched = true;
        // No device wait here: the instructions stay hidden until the loader runs.
        Panel1->hide();
        // Deferred until the handlers of phaseChanged have returned; the phase is read again
        // because the run may have ended in between.
        QTimer::singleShot(0, this, [this] {
            if (phase() == Phase::Writing)
                ChamaRegravadores();
        });
    } else if (p == Phase::Ended) {
        // The next showing launches again.
        m_programmerTimer->stop();
        // Without this reset the guard above would block the next showing for good.
        m_launched = false;
        m_stage = Stage::None;
    }
}

std::optional<bool> TFormQualCommRewriter::presence()
{
    // Between the programmer's end and the loader's start neither may be
    // in the process list; the programmer stage is work in progress.
    if (m_stage == Stage::Programmer)
        return true;
    return TFormRegravaStep2::presence();
}

void TFormQualCommRewriter::ChamaRegravadores()
{
    const ToolLaunch &tool = launch();
    const QString programmer = QualcommFlow::programmerLine(tool);
    // Set before the tool is started, so presence() already answers true during the start; the
    // refusal below sets it back before failing.
    m_stage = Stage::Programmer;
    if (programmer.isEmpty()) {
        qWarning().noquote() << "QSaharaServer.exe not started: a path or the port cannot be put in its command file";
        NoteToolNotStarted(QStringLiteral("QSaharaServer.exe"), QStringLiteral("QSaharaServer.exe"));
        m_stage = Stage::None;
        FailByTool(false);
        return;
    }
    // The command file has to exist before StartTool() runs it.
    TrvUtils::CriaBatNoSlash(tool.toolFolder + QStringLiteral("RgServerQsahara.bat"), programmer);
    StartTool(QStringLiteral("RgServerQsahara.bat"), QString(), tool.toolFolder, programmer,
        QStringLiteral("QSaharaServer.exe"));
    // The countdown and the judge go on meanwhile and may end the run first.
    m_programmerTimer->start(Platform::clock().timerInterval(ProgramRunner::kCheckIntervalMs));
}

void TFormQualCommRewriter::programmerCheck()
{
    // Covers a tick that arrives after the run left the writing phase: the tool's result no longer
    // counts.
    if (phase() != Phase::Writing) {
        m_programmerTimer->stop();
        return;
    }
    const RewriteJudge::ToolEnd end = ToolEndNow();
    // The timer repeats, so returning here is enough to be called again.
    if (end.state == RewriteJudge::ToolEnd::State::Running)
        return;
    // Stopped before the loader starts, otherwise the next tick would take the loader's end for
    // the programmer's and start it again.
    m_programmerTimer->stop();
    m_stage = Stage::None;
    if (RewriteJudge::toolFailed(end)) {
        // No loader without its programmer: the run fails now.
        FailByTool(false);
        return;
    }
    startLoader();
}

void TFormQualCommRewriter::startLoader()
{
    const ToolLaunch &tool = launch();
    // From here presence() gives the base class's answer, which watches the running tools.
    m_stage = Stage::Loader;
    const RewriterCommandLine::Line line = flow().commandLine(tool);
    const QString logged = RewriterCommandLine::logLine(line);
    // Logged before the refusal test, so the log also shows a line that was not run.
    LogLine(logged);
    if (line.pathRefused) {
        qWarning().noquote() << "fh_loader.exe not started: a path or the port cannot be put in its command file";
        NoteToolNotStarted(logged);
        FailByTool(false);
    } else {
        TrvUtils::CriaBatNoSlash(tool.toolFolder + QStringLiteral("RgQualComm.bat"), line.text);
        StartTool(QStringLiteral("RgQualComm.bat"), QString(), tool.toolFolder, logged);
    }
    SetMsg({QualcommTexts::PodeSoltar, Qt::black});
    AbProgress->show();
    Panel1->show();
    // The bar begins again for the loader; its maximum comes from the flow's table row.
    AbProgress->setValue(0);
    AbProgress->setMaximum(row().barMaximum);
    ltempo->hide();
    tempo->show();
}
