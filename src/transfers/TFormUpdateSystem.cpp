/*
 * Downloads the packages named by the update manifest and hands them to a separate updater
 * program. A timer started on showing leads to inicializador, which runs the whole sequence: load
 * the manifest, fetch through BaixarArquivo, then verify and start the updater in
 * EntregarAoAtualizador. Success terminates the application with m_running still set; failure
 * shows a message, clears m_running and emits NadaEntregue. While m_running is set, another
 * showing neither resets the bars nor starts a second run.
 */
#include "transfers/TFormUpdateSystem.h"
#include "transfers/UpdateAvailability.h"
#include "widgets/ScreenWidgets.h"
#include "state/AppLifetime.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "state/RunControl.h"
#include "state/Installation.h"
#include "transfers/TDownloader.h"
#include "transfers/UpdateHandOver.h"
#include "transfers/UpdateManifest.h"
#include "transfers/UpdateScreenTexts.h"
#include "transfers/UrlOperations.h"
#include <QCoreApplication>
#include <algorithm>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

namespace {
constexpr auto makeLabel = MakeScreenLabel;

// Builds a percent bar owned by its parent. The range suits the item bar; inicializador later
// gives the overall bar a range counted in packages.
QProgressBar *makeBar(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setRange(0, 100);
    b->setTextVisible(false);
    return b;
}
const QString InfoStyle = QStringLiteral("color: rgb(66,64,65); font-size: 14px;");
} // namespace

TFormUpdateSystem::TFormUpdateSystem(RunControl *run, const Installation *installation, QWidget *parent)
    : QWidget(parent), m_run(run), m_installation(installation)
{
    setObjectName(QStringLiteral("FormUpdateSystem"));
    setFixedSize(970, 469);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Aguarde, baixando atualizações do sistema..."),
        {60, 70, 850, 34}, QStringLiteral("color: rgb(66,64,65); font-size: 20px;"));
    progressoGeral = makeLabel(this, "progressoGeral", {}, {60, 140, 850, 24}, InfoStyle);
    AbProgress = makeBar(this, "AbProgress", {60, 170, 850, 20});
    Etapa = makeLabel(this, "Etapa", {}, {60, 220, 400, 24}, InfoStyle);
    Tamanho = makeLabel(this, "Tamanho", {}, {60, 250, 400, 24}, InfoStyle);
    ProgressoItem = makeLabel(this, "ProgressoItem", {}, {60, 280, 400, 24}, InfoStyle);
    AbProgressItem = makeBar(this, "AbProgressItem", {60, 310, 850, 20});

    IniciaProcesso.setSingleShot(false);
    connect(&IniciaProcesso, &QTimer::timeout, this, &TFormUpdateSystem::IniciaProcessoTimer);
}

// Sets the opening texts for a known number of packages. The run overwrites them later:
// inicializador the general ones, BaixarArquivo the step caption for each package.
void TFormUpdateSystem::PreparaInicio(int packages)
{
    Etapa->setText(UpdateScreenTexts::etapaInicial(packages));
    progressoGeral->setText(QStringLiteral("Baixando Atualizações..."));
    Tamanho->setText(QStringLiteral("Tamanho: 0kb"));
    ProgressoItem->setText(UpdateScreenTexts::progressoItem(0));
}

void TFormUpdateSystem::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Shown again while it works: the running work goes on.
    if (m_running)
        return;
    AbProgress->setValue(0);
    AbProgressItem->setValue(0);
    IniciaProcesso.start(Platform::clock().timerInterval(1000));
}

void TFormUpdateSystem::IniciaProcessoTimer()
{
    IniciaProcesso.stop();
    // A screen hidden during the delay starts nothing; showing it again restarts the timer.
    if (!m_running && isVisible())
        inicializador();
}

void TFormUpdateSystem::inicializador()
{
    // Set before anything else, so that a showing during the downloads leaves the timer and the
    // bars alone.
    m_running = true;
    // 1.
    AbProgress->setValue(0);
    AbProgressItem->setValue(0);
    progressoGeral->setText(QStringLiteral("Progresso Geral: Baixando Atualização"));
    Tamanho->setText(QStringLiteral("Tamanho: 0Kb"));
    ProgressoItem->setText(UpdateScreenTexts::progressoItem(0));
    // 2. - 3.
    LocalSalvar = UpdateAvailability::UpdateDir(m_installation->ExecPath);
    const auto manifest = UpdateManifest::load(UpdateAvailability::UpdateManifestPath(m_installation->ExecPath));
    // Without a manifest the list is empty, the download loop has nothing to do, and the manifest
    // test further down leads to the error message.
    aUrl = manifest ? UpdateHandOver::packageUrls(*manifest, m_installation->ServerSystemUpdate) : QStringList();
    // The overall bar counts packages: four addresses give a range of 0 to 4. The minimum of 1
    // matters because Qt draws a bar with the range 0 to 0 as a busy indicator.
    AbProgress->setRange(0, std::max<int>(1, int(aUrl.size())));
    AbProgress->setValue(0);
    // 4.
    const bool fetched = BaixarArquivo();
    // 5. - 6. only what matches the manifest is handed over
    if (fetched && manifest && EntregarAoAtualizador())
        return; // the run is over; the screen stays busy until the end
    // Reached when the folder could not be made, the manifest did not load, or the hand-over
    // returned false.
    m_run->MsgPadrao(ErroDownloadText(), false);
    // Cleared before the signal, so that a receiver that shows the screen again gets a new run.
    m_running = false;
    Q_EMIT NadaEntregue();
}

// Fetches each address of aUrl into LocalSalvar, both set by inicializador beforehand. True means
// that the folder exists and each package was tried, not that each one arrived; the verification
// in EntregarAoAtualizador settles that.
bool TFormUpdateSystem::BaixarArquivo()
{
    if (!QDir().mkpath(LocalSalvar)) {
        qWarning().noquote() << "update folder not made:" << LocalSalvar;
        return false;
    }
    Downloader = new TDownloader(this);
    Downloader->OnProgress = [this](TDownloader *d) { DownloaderProgress(d); };
    const int n = int(aUrl.size());
    for (int i = 0; i < n; ++i) {
        Etapa->setText(UpdateScreenTexts::etapa(i, n));
        AbProgressItem->setValue(0);
        // The file is saved under the name taken from its address. LocalSalvar is joined to it
        // without a separator and so has to end with one.
        const QString name = UrlOperations::ExtractFileNameFromURL(aUrl.at(i));
        // A package that fails is not handed over; the next start tries again.
        if (!Downloader->Download(UpdateScreenTexts::packageAddress(aUrl.at(i)), LocalSalvar + name))
            qWarning().noquote() << "update package not fetched:" << aUrl.at(i);
        // A failed package moves the bar as well: with three packages and one failure it still
        // ends at 3.
        AbProgress->setValue(AbProgress->value() + 1);
    }
    delete Downloader;
    Downloader = nullptr;
    return true;
}

bool TFormUpdateSystem::EntregarAoAtualizador()
{
    // The manifest is read again from disk after the downloads; if it does not load now, nothing
    // is handed over.
    const auto manifest = UpdateManifest::load(UpdateAvailability::UpdateManifestPath(m_installation->ExecPath));
    if (!manifest)
        return false;
    const UpdateHandOver::Verification v =
        UpdateHandOver::verifyDownloaded(UpdateAvailability::UpdateDir(m_installation->ExecPath), *manifest);
    for (const QString &name : v.removed)
        qWarning().noquote() << "update package did not match the manifest, removed:" << name;
    // Files that were removed have been logged by now; whether the remaining result is enough for
    // the updater is decided from the whole verification.
    if (!UpdateHandOver::shouldStartUpdater(v))
        return false;
    const QString exe = Platform::environment().executablePath();
    // The updater runs detached, so it outlives this process, whose id it receives along with the
    // installation path and the executable path.
    if (!Platform::shell().startDetached(UpdateHandOver::updaterPath(exe),
            UpdateHandOver::updaterArguments(QCoreApplication::applicationPid(), m_installation->ExecPath, exe))) {
        qWarning().noquote() << "updater not started:" << UpdateHandOver::updaterPath(exe);
        return false;
    }
    // Comes after the updater has started. If the start fails, the application stays up and the
    // false result brings the error message.
    AppLifetime::terminate();
    return true;
}

// Updates the texts and bar of the current package; the overall bar moves in BaixarArquivo, once
// per package.
void TFormUpdateSystem::DownloaderProgress(TDownloader *d)
{
    const qint64 progress = d->Progress();
    ProgressoItem->setText(UpdateScreenTexts::progressoItem(progress));
    // While the downloader has no size text yet, the previous caption stays instead of turning
    // blank.
    if (!d->TamanhoArquivoBaixando().isEmpty())
        Tamanho->setText(UpdateScreenTexts::tamanho(d->TamanhoArquivoBaixando()));
    AbProgressItem->setValue(int(progress));
}
