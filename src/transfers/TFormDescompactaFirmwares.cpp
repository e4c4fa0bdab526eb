/*
 * Unpacks the product's firmware package on a modal screen that shows the progress. Showing and
 * window activation both queue Descompactar, and m_started lets one call per showing through. That
 * call takes its paths from FirmwareUnpackPlan, leaves the target folder in the service and passes
 * on to the RAR or ZIP routine, both of which extract through BackgroundArchive. The screen closes
 * by timer whatever the outcome, so its closing alone says nothing about success.
 */
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/BackgroundArchive.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "widgets/WaitSpinner.h"
#include "state/RunControl.h"
#include "state/RepairRun.h"
#include "state/Installation.h"
#include "transfers/FirmwareUnpackPlan.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

namespace {
// Gives the share of done in total as a whole percent held within 0 to 100: 50 of 200 gives 25,
// and 250 of 200 gives 100. A total of zero or less cannot be divided by, so it counts as complete
// once anything is done and as 0 before that. The product is computed in 64 bits, which leaves
// room for files of many gigabytes.
int percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return done > 0 ? 100 : 0;
    return static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
}
} // namespace

TFormDescompactaFirmwares::TFormDescompactaFirmwares(
    RunControl *run, RepairRun *service, const Installation *installation, QWidget *parent)
    : ModalScreen(parent), m_run(run), m_service(service), m_installation(installation)
{
    setObjectName(QStringLiteral("FormDescompactaFirmwares"));
    setStyleSheet(QStringLiteral("TFormDescompactaFirmwares { background: white; }"));
    Animacao = new WaitSpinner(this);
    Animacao->setGeometry((977 - 160) / 2, 60, 160, 160);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelProgresso"));
    panel->setGeometry(190, 250, 597, 170);
    const QString caption = QStringLiteral("Progresso Geral: Descompactando e verificando firmware");
    const QString labelStyle = QStringLiteral("color: rgb(66,64,65); font-size: 14px;");
    progressoGeral = new QLabel(caption, panel);
    progressoGeral->setObjectName(QStringLiteral("progressoGeral"));
    progressoGeral->setGeometry(0, 0, 597, 24);
    progressoGeral->setStyleSheet(labelStyle);
    // The overall caption and bar start hidden; the RAR and ZIP routines decide when they add
    // something to the item bar.
    progressoGeral->hide();
    AbProgress = new QProgressBar(panel);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(0, 28, 597, 22);
    AbProgress->setRange(0, 100);
    AbProgress->hide();
    Progressoitem = new QLabel(caption, panel);
    Progressoitem->setObjectName(QStringLiteral("Progressoitem"));
    Progressoitem->setGeometry(0, 80, 597, 24);
    Progressoitem->setStyleSheet(labelStyle);
    AbProgressItem = new QProgressBar(panel);
    AbProgressItem->setObjectName(QStringLiteral("AbProgressItem"));
    AbProgressItem->setGeometry(0, 108, 597, 22);
    AbProgressItem->setRange(0, 100);

    connect(&tickclose, &QTimer::timeout, this, &TFormDescompactaFirmwares::tickcloseTimer);
}

void TFormDescompactaFirmwares::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Allows one run for this showing; without it a screen shown a second time would unpack
    // nothing and never start its closing timer.
    m_started = false;
    // Activation starts the work; some window systems never activate a
    // window, so an event-loop turn after showing starts it as well.
    QTimer::singleShot(0, this, &TFormDescompactaFirmwares::Descompactar);
}

bool TFormDescompactaFirmwares::event(QEvent *e)
{
    // Activation can happen several times in one showing. Each one queues a call, and Descompactar
    // drops the extra ones. Queuing lets the event finish before the long work begins.
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, &TFormDescompactaFirmwares::Descompactar);
    return ModalScreen::event(e);
}

namespace {
// The guards of the extraction (disk space, declared sizes) stop it with a
// reason the user can act on.
bool tellsTheUser(const Archive::Result &r)
{
    // For the other failures each caller chooses: the RAR routine shows a general message, the ZIP
    // routine only logs.
    return r.failure == Archive::Failure::NoSpace || r.failure == Archive::Failure::Oversized;
}
} // namespace

void TFormDescompactaFirmwares::Descompactar()
{
    // The call was queued earlier, so the screen may have been hidden or the work begun in the
    // meantime.
    if (m_started || !isVisible())
        return;
    // Set before the extraction, so that an activation arriving during it cannot start a second
    // one into the same folder.
    m_started = true;
    const FirmwareUnpackPlan plan = FirmwareUnpackPlan::make(m_installation->ISODir, m_service->Produto.ItemIsoLink);
    FirmwareFilename = plan.FirmwareFilename;
    extencao = plan.extencao;
    NomeSemExtencao = plan.NomeSemExtencao;
    diretorioExtrair = plan.diretorioExtrair;
    AbProgress->setValue(0);
    if (plan.refused) {
        // The dispatcher refuses such a link before any download; nothing is unpacked.
        qWarning().noquote() << "pacote não descompactado: o nome do link sairia da pasta de firmware:"
                             << m_service->Produto.ItemIsoLink;
        // Cleared so that the folder of an earlier run is not taken for the result of this one.
        m_service->ItemIsoPlace.clear();
        tickclose.start(Platform::clock().timerInterval(2000));
        return;
    }
    QDir().mkpath(diretorioExtrair);
    // Set before the extraction and kept if that fails: a filled ItemIsoPlace names the target
    // folder but does not prove that the package was unpacked.
    m_service->ItemIsoPlace = diretorioExtrair;
    // A plan of another kind unpacks nothing; its folder is made and the screen closes after the
    // same delay.
    if (plan.kind == FirmwareUnpackPlan::Rar)
        DescompactaRar();
    else if (plan.kind == FirmwareUnpackPlan::Zip)
        DescompactaZip();
    // Started after the routine has returned, so the delay counts from the end of the work and not
    // from its beginning.
    tickclose.start(Platform::clock().timerInterval(2000));
}

void TFormDescompactaFirmwares::DescompactaRar()
{
    // Counting a RAR's files takes a pass over it (a second decompression of
    // a solid one): the overall bar is shown once a second file begins.
    progressoGeral->setVisible(false);
    AbProgress->setVisible(false);
    const Archive::Result r =
        BackgroundArchive::extract(this, FirmwareFilename, diretorioExtrair, [this](const Archive::Progress &p) {
            // The hidden test makes the switch happen once. An archive with a single file never
            // passes 1 here and keeps just the item bar.
            if (p.filesStarted > 1 && AbProgress->isHidden()) {
                progressoGeral->setVisible(true);
                AbProgress->setVisible(true);
            }
            AbProgress->setValue(p.overallPercent());
            AbProgressItem->setValue(percent(p.entryDone, p.entrySize));
            // The captions read the values back from the bars, so text and bar agree.
            progressoGeral->setText(QStringLiteral("Progresso Geral: %1%").arg(AbProgress->value()));
            Progressoitem->setText(QStringLiteral("Progresso : %1%").arg(AbProgressItem->value()));
        });
    // Logged apart from the overall result, so refused entries are on record even when the
    // extraction itself reports success.
    if (!r.refused.isEmpty())
        qWarning().noquote() << "pacote" << FirmwareFilename
                             << "- entradas recusadas:" << r.refused.join(QStringLiteral(", "));
    if (!r.ok) {
        qWarning().noquote() << "pacote" << FirmwareFilename << "não descompactado:" << r.error;
        m_run->MsgPadrao(tellsTheUser(r) ? r.error : QStringLiteral("problemas na imagem de firmware"), false);
    }
}

void TFormDescompactaFirmwares::DescompactaZip()
{
    QString error;
    // The entries are listed before extracting, so the overall bar can be settled at the start,
    // unlike for a RAR. One entry shows the item bar alone, as an overall bar would repeat it;
    // three entries show both.
    const QList<Archive::Entry> entries = BackgroundArchive::entries(FirmwareFilename, &error);
    const bool several = entries.size() > 1;
    progressoGeral->setVisible(several);
    AbProgress->setVisible(several);
    // A package that cannot be listed ends here with a log line and no message; Descompactar still
    // starts the closing timer.
    if (!error.isEmpty()) {
        qWarning().noquote() << "pacote" << FirmwareFilename << "não descompactado:" << error;
        return;
    }
    const Archive::Result r =
        BackgroundArchive::extract(this, FirmwareFilename, diretorioExtrair, [this](const Archive::Progress &p) {
            const int overall = p.overallPercent();
            progressoGeral->setText(QStringLiteral("Progresso Geral: %1%").arg(overall));
            AbProgress->setValue(overall);
            const int item = percent(p.entryDone, p.entrySize);
            AbProgressItem->setValue(item);
            Progressoitem->setText(QStringLiteral("Progresso: %1%").arg(item));
        });
    if (!r.refused.isEmpty())
        qWarning().noquote() << "pacote" << FirmwareFilename
                             << "- entradas recusadas:" << r.refused.join(QStringLiteral(", "));
    if (!r.ok) {
        qWarning().noquote() << "pacote" << FirmwareFilename << "não descompactado:" << r.error;
        // Unreadable packages stay silent here; a package too large for the
        // disk, or larger than it declares, says so.
        if (tellsTheUser(r))
            m_run->MsgPadrao(r.error, false);
    }
}

void TFormDescompactaFirmwares::tickcloseTimer()
{
    // The timer repeats and has to be stopped. The paths of this run are dropped, while
    // ItemIsoPlace in the service stays for the caller to read after the dialog returns.
    tickclose.stop();
    FirmwareFilename.clear();
    diretorioExtrair.clear();
    accept();
}
