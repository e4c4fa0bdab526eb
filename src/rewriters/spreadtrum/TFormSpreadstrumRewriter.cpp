/*
 * Adds a firmware-reading pause to the shared progress screen. The base screen's phaseChanged
 * drives phase(): Pausing swaps the instructions for the reading text, bar and countdown and
 * starts the leitura timer, whose ticks run readingTick(). Any other phase stops that timer and
 * gives the message label its former look back. The start tick and length stored on entering the
 * pause are what the ticks compute from.
 */
#include "rewriters/spreadtrum/TFormSpreadstrumRewriter.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "rewriters/Countdown.h"
#include "rewriters/spreadtrum/SpreadtrumInstructions.h"
#include "rewriters/spreadtrum/SpreadtrumSets.h"
#include "widgets/ScreenWidgets.h"
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TFormSpreadstrumRewriter::TFormSpreadstrumRewriter(QWidget *parent)
    : TFormRegravaStep2(std::make_unique<SpreadtrumFlow>(), parent)
{
    setObjectName(QStringLiteral("TFormSpreadstrumRewriter"));
    PZaap = new QFrame(this);
    PZaap->setObjectName(QStringLiteral("PZaap"));
    PZaap->setGeometry(350, 64, 600, 250);
    PZaap->setStyleSheet(QStringLiteral("#PZaap { background: rgb(255,244,214); border-radius: 12px; }"));
    MakeScreenLabel(PZaap, "Titulo", QStringLiteral("ATENÇÃO !!!!"), QRect(16, 16, 568, 40),
        QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));
    QLabel *linha = MakeScreenLabel(PZaap, "Linha",
        QStringLiteral("Enquanto estamos verificando o arquivo do firmware, <span style=\"color: rgb(200,0,0); "
                       "font-weight: bold;\">RETIRE e COLOQUE</span> a bateria do dispositivo."),
        QRect(16, 70, 568, 110), QStringLiteral("font-size: 19px; color: rgb(66,64,65);"));
    linha->setTextFormat(Qt::RichText);
    linha->setWordWrap(true);
    QLabel *aviso =
        MakeScreenLabel(PZaap, "Aviso", QStringLiteral("Caso não siga a instrução acima o processo irá falhar."),
            QRect(16, 180, 568, 60), QStringLiteral("font-size: 16px; color: rgb(66,64,65);"));
    aviso->setWordWrap(true);
    PZaap->hide();

    leitura = new QTimer(this);
    leitura->setObjectName(QStringLiteral("leitura"));
    connect(leitura, &QTimer::timeout, this, [this] { readingTick(); });
    connect(this, &TFormRegravaStep2::phaseChanged, this, [this](Phase p) { phase(p); });
}

void TFormSpreadstrumRewriter::phase(Phase p)
{
    const ToolLaunch &tool = launch();
    const SpreadtrumInstructions::Product product{tool.productCode, tool.productId, tool.profile().volumeUp};
    if (p == Phase::Pausing) {
        // Launched: the tool reads the package while the user waits.
        LogLine(QStringLiteral("Lendo arquivo de firmware..."));
        Panel1->hide();
        // The reading text has three lines: smaller, wrapped, until the wait.
        m_msgfullGeometry = msgfull->geometry();
        // Geometry and style are saved before the small reading style replaces them; the next
        // phase puts them back.
        m_msgfullStyle = msgfull->styleSheet();
        msgfull->setGeometry(m_msgfullGeometry.x(), 0, m_msgfullGeometry.width(), 44);
        msgfull->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold; color: white;"));
        msgfull->setWordWrap(true);
        PZaap->setVisible(SpreadtrumSets::button5().contains(tool.productCode));
        PZaap->raise();
        // The range is set before the value, since the bar still carries the range of its previous
        // use.
        AbProgress->setMaximum(SpreadtrumInstructions::firmwareReadingBarMaximum(product));
        AbProgress->setValue(0);
        AbProgress->show();
        ltempo->hide();
        m_readingS = SpreadtrumInstructions::firmwareReadingSeconds(product);
        m_readingStart = Platform::clock().tickCount();
        // Seconds are widened to 64 bits before becoming milliseconds: 90 s gives 90000.
        tempo->setText(Countdown::text(qint64(m_readingS) * 1000));
        tempo->show();
        leitura->start(Platform::clock().timerInterval(kReadingTickMs));
        return;
    }
    // Reached by each phase but Pausing, also when no pause came before; stopping an idle timer
    // does nothing.
    leitura->stop();
    // A default QRect is invalid, so the saved geometry doubles as the mark that a pause changed
    // the label. Clearing it below makes the restore happen once per pause, and later phases leave
    // the label alone.
    if (m_msgfullGeometry.isValid()) {
        msgfull->setGeometry(m_msgfullGeometry);
        msgfull->setStyleSheet(m_msgfullStyle);
        msgfull->setWordWrap(false);
        m_msgfullGeometry = QRect();
    }
    if (p == Phase::Waiting) {
        AbProgress->hide();
        Panel1->show();
        AbProgress->setValue(0);
        // Zeroed first, so a smaller maximum never meets a value beyond it.
        AbProgress->setMaximum(row().barMaximum);
        ltempo->hide();
        tempo->hide();
        PZaap->hide();
    } else if (p != Phase::Writing) {
        // Writing leaves the battery panel as it stands: hidden after Waiting, but still up if
        // entered straight from the pause.
        PZaap->hide();
    }
}

void TFormSpreadstrumRewriter::readingTick()
{
    // Measured from the clock, not by counting ticks, so late or dropped ticks add no drift.
    const qint64 elapsedMs = Platform::clock().tickCount() - m_readingStart;
    // With 90 s to read and 30600 ms gone, 59400 ms are left. Nothing here stops at zero: the
    // timer runs until phase() stops it, so the remainder can turn negative.
    tempo->setText(Countdown::text(qint64(m_readingS) * 1000 - elapsedMs));
    // Whole seconds, 30600 ms giving 30. Capped because QProgressBar ignores a value beyond its
    // maximum; a long reading keeps the bar full.
    AbProgress->setValue(int(std::min<qint64>(elapsedMs / 1000, AbProgress->maximum())));
}
