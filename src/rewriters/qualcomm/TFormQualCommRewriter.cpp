#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "rewriters/RewriterCommandLine.h"
#include "state/TrvUtils.h"
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TFormQualCommRewriter::TFormQualCommRewriter(QWidget *parent)
    : TFormRegravaStep2(std::make_unique<QualcommFlow>(), parent)
{
    connect(this, &TFormRegravaStep2::phaseChanged, this, [this](Phase p) {
        if (p == Phase::Waiting) {
            // No device wait here: the instructions stay hidden until the loader runs.
            Panel1->hide();
            m_launched = false;
        } else if (p == Phase::Writing && !m_launched) {
            m_launched = true;
            QTimer::singleShot(0, this, [this] {
                if (phase() == Phase::Writing)
                    ChamaRegravadores();
            });
        }
    });
}

void TFormQualCommRewriter::ChamaRegravadores()
{
    TrvUtils &u = rv();
    // The programmer, waited for; window messages run meanwhile, so the
    // countdown can end the run (and end this program) before it is done.
    const QString programmer = QualcommFlow::programmerLine(u);
    if (programmer.isEmpty())
        qWarning().noquote() << "QSaharaServer.exe not started: a path or the port cannot be put in its command file";
    else {
        TrvUtils::CriaBatNoSlash(u.RewriterPlace + QStringLiteral("RgServerQsahara.bat"), programmer);
        u.ExecuteAndWait(QStringLiteral("RgServerQsahara.bat"), QString(), u.RewriterPlace, true);
    }
    if (phase() != Phase::Writing)
        return; // the run ended while the programmer worked
    // The loader.
    const RewriterCommandLine::Line line = flow().commandLine(u);
    LogLine(RewriterCommandLine::logLine(line));
    if (line.pathRefused)
        qWarning().noquote() << "fh_loader.exe not started: a path or the port cannot be put in its command file";
    else {
        TrvUtils::CriaBatNoSlash(u.RewriterPlace + QStringLiteral("RgQualComm.bat"), line.text);
        u.ExecuteNoWait(QStringLiteral("RgQualComm.bat"), QString(), u.RewriterPlace, true);
    }
    AbProgress->show();
    Panel1->show();
    AbProgress->setValue(0);
    AbProgress->setMaximum(row().barMaximum);
    ltempo->hide();
    tempo->show();
}
