/*
 * Works through a queue of packages in two passes behind a modal progress screen: first it
 * downloads each one, then it unpacks the ZIP files among them. The queue is a set of parallel
 * lists filled by the Add methods and read by index, so the caller clears them with ZeraParm and
 * adds the values of each package in the same order before showing the screen. Showing or
 * activating the window leads to Executar, which runs both passes once per showing and then starts
 * the closing timer. A package that fails is logged and passed over, and the screen still closes
 * with accept(), so that result does not prove that the packages arrived.
 */
#include "transfers/TFormBaixaInstalaDrivers.h"
#include "transfers/BackgroundArchive.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "state/RunControl.h"
#include "state/RepairRun.h"
#include "transfers/TDownloader.h"
#include "transfers/ToolPackageRules.h"
#include "transfers/UrlOperations.h"
#include <QCoreApplication>
#include <algorithm>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include "widgets/ScreenWidgets.h"
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace {
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, int px)
{
    return MakeScreenLabel(
        parent, name, text, geometry, QStringLiteral("color: rgb(66,64,65); font-size: %1px;").arg(px));
}

// Moves every extracted file to the target itself and removes the folders
// left empty (extraction without the stored folders).
void flatten(const QString &target, const QStringList &written)
{
    // Files without a slash already lie in the target. Others lose their path: "x64/usb/a.inf"
    // becomes "a.inf". The target is used as a plain prefix and must end in a slash.
    for (const QString &rel : written) {
        if (!rel.contains(QLatin1Char('/')))
            continue;
        const QString to = target + QFileInfo(rel).fileName();
        // QFile::rename does not overwrite, so an existing file of that name goes first. When two
        // folders hold the same file name, the one later in the list stays.
        QFile::remove(to);
        QFile::rename(target + rel, to);
    }
    // only the folders this archive brought, once emptied
    for (const QString &rel : written) {
        // Climbs from the deepest folder: for "a/b/c.inf" it tries "a/b", then "a", and stops at
        // ".". This needs a second loop, since a folder can be removed only after its files have
        // been moved out.
        QString sub = QFileInfo(rel).path();
        while (!sub.isEmpty() && sub != QLatin1String(".")) {
            QDir(target).rmdir(sub); // fails while something else is inside
            sub = QFileInfo(sub).path();
        }
    }
}
} // namespace

TFormBaixaInstalaDrivers::TFormBaixaInstalaDrivers(RunControl *run, const RepairRun *service, QWidget *parent)
    : ModalScreen(parent), m_run(run), m_service(service)
{
    setObjectName(QStringLiteral("FormBaixaInstalaDrivers"));
    setStyleSheet(QStringLiteral("TFormBaixaInstalaDrivers { background: white; }"));
    setFixedSize(977, 469);
    Label1 =
        makeLabel(this, "Label1", QStringLiteral("Aguarde, baixando e processando arquivos..."), {40, 60, 897, 34}, 20);
    progressoGeral = makeLabel(
        this, "progressoGeral", QStringLiteral("Progresso Geral: Baixando Drivers..."), {90, 140, 600, 24}, 14);
    Etapa = makeLabel(this, "Etapa", QStringLiteral("Etapa: 1/4"), {700, 140, 187, 24}, 14);
    Etapa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AbProgress = new QProgressBar(this);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(90, 168, 797, 22);
    AbProgress->setTextVisible(false);
    // The sizes and percentages given here are only initial texts; Executar replaces them before
    // the first package.
    Tamanho = makeLabel(this, "Tamanho", QStringLiteral("Tamanho: 5903 kbs"), {90, 230, 600, 24}, 14);
    ProgressoItem = makeLabel(this, "ProgressoItem", QStringLiteral("Progresso: 60%"), {700, 230, 187, 24}, 14);
    ProgressoItem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AbProgressItem = new QProgressBar(this);
    AbProgressItem->setObjectName(QStringLiteral("AbProgressItem"));
    AbProgressItem->setGeometry(90, 258, 797, 22);
    AbProgressItem->setRange(0, 100);
    AbProgressItem->setTextVisible(false);
    // The timer repeats, so FecharFormTimer has to stop it itself.
    FecharForm.setSingleShot(false);
    connect(&FecharForm, &QTimer::timeout, this, &TFormBaixaInstalaDrivers::FecharFormTimer);
}

// The lists are cleared together because one index addresses them all; entries left in one of them
// would shift its values onto the wrong package.
void TFormBaixaInstalaDrivers::ZeraParm()
{
    aUrl.clear();
    aLocalSalvar.clear();
    aProgressoGeralTitulo.clear();
    aTamanho.clear();
    aDescompDirSimNao.clear();
    AExtrairParaSubDir.clear();
}

void TFormBaixaInstalaDrivers::AddUrl(const QString &Url)
{
    aUrl << Url;
    // Reserves the size text of this package. BaixarPacotes assigns to aTamanho[i] directly, so
    // the slot must exist, while the lists of the other Add methods are read with value(i), which
    // tolerates a missing entry.
    aTamanho << QString();
}

void TFormBaixaInstalaDrivers::AddLocalSalvar(const QString &LocalSalvar)
{
    // The file name is appended to this path without a separator, so it has to end in a slash.
    aLocalSalvar << LocalSalvar;
}
void TFormBaixaInstalaDrivers::AddDescompDirSimNao(bool DescompDirSimNao)
{
    // True keeps the folders stored in the archive, false moves the files up with flatten. A
    // missing entry counts as true.
    aDescompDirSimNao << DescompDirSimNao;
}
void TFormBaixaInstalaDrivers::AddProgressoGeralTitulo(const QString &t)
{
    aProgressoGeralTitulo << t;
}
void TFormBaixaInstalaDrivers::AddExtrairParaSubDir(bool ExtrairParaSubDir)
{
    // True unpacks into a folder of the package's own beside the archive, false straight into the
    // save folder. A missing entry counts as false.
    AExtrairParaSubDir << ExtrairParaSubDir;
}

void TFormBaixaInstalaDrivers::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Rearms Executar, so that the same screen can process a new queue when it is shown again.
    m_started = false;
    // Activation starts the work; a window system that never activates the
    // window starts it one event-loop turn after showing.
    QTimer::singleShot(0, this, &TFormBaixaInstalaDrivers::Executar);
}

bool TFormBaixaInstalaDrivers::event(QEvent *e)
{
    // Posted and not called directly, so the long work does not run inside the event handler.
    // Later activations during the same showing end at the m_started test.
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, &TFormBaixaInstalaDrivers::Executar);
    return ModalScreen::event(e);
}

void TFormBaixaInstalaDrivers::SetEtapa()
{
    // Each URL counts twice, once for its download and once for its unpacking: three URLs give
    // steps 1/6 to 6/6.
    Etapa->setText(QStringLiteral("Etapa: %1/%2").arg(EtapaInt).arg(2 * aUrl.size()));
    etapasMostradas << Etapa->text();
}

void TFormBaixaInstalaDrivers::Executar()
{
    if (m_started || !isVisible())
        return;
    // Set before the work begins, because a download waits in a local event loop, where a second
    // posted Executar can arrive.
    m_started = true;
    etapasMostradas.clear();
    // 1.
    const int n = static_cast<int>(aUrl.size());
    // An empty queue gives the range 0 to 0, which Qt draws as a busy bar; both passes then do
    // nothing and the screen closes.
    AbProgress->setRange(0, 2 * n);
    AbProgress->setValue(0);
    AbProgressItem->setValue(0);
    // BaixarPacotes and ExtrairPacotes continue this one counter: with three URLs, the downloads
    // show 1 to 3 and the unpacking 4 to 6.
    EtapaInt = 1;
    Etapa->setText(QStringLiteral("Etapa: 1/%1").arg(2 * n));
    progressoGeral->setText(QStringLiteral("Progresso Geral:"));
    Tamanho->setText(QStringLiteral("Tamanho: 0Kb"));
    ProgressoItem->setText(QStringLiteral("Progresso: 0%"));
    // 2. - 3.
    BaixarPacotes();
    ExtrairPacotes();
    // 4.
    FecharForm.start(Platform::clock().timerInterval(500));
}

void TFormBaixaInstalaDrivers::BaixarPacotes()
{
    TDownloader downloader;
    downloader.OnProgress = [this](TDownloader *d) { DownloadProgress(d); };
    const bool skip = m_service && m_service->IsConsoleDownloaded;
    for (qsizetype i = 0; i < aUrl.size(); ++i) {
        progressoGeral->setText(aProgressoGeralTitulo.value(i));
        SetEtapa();
        AbProgressItem->setValue(0);
        // Taken from the queued URL, not from the request address. ExtrairPacotes derives it in
        // the same way, so both passes mean the same file on disk.
        const QString name = UrlOperations::ExtractFileNameFromURL(aUrl[i]);
        const QString address = ToolPackageRules::requestAddress(aUrl[i]);
        const QString folder = aLocalSalvar.value(i);
        // The folder must exist before the transfer, which writes its temporary file beside the
        // target.
        QDir().mkpath(folder);
        if (skip) {
            // the package on disk is the server's
        } else if (!ToolPackageRules::isSafeFileName(name) || !ToolPackageRules::hasHttpScheme(address)) {
            qWarning().noquote() << "pacote recusado:" << aUrl[i];
        } else if (!downloader.Download(address, folder + name)) {
            qWarning().noquote() << "pacote não baixado:" << address;
        }
        // Keeps the size text for the second pass, which shows it again while this package is
        // unpacked. With the downloads skipped, it is the "0Kb" set by Executar.
        aTamanho[i] = Tamanho->text();
        ++EtapaInt;
        AbProgress->setValue(AbProgress->value() + 1);
    }
}

void TFormBaixaInstalaDrivers::ExtrairPacotes()
{
    for (qsizetype i = 0; i < aUrl.size(); ++i) {
        progressoGeral->setText(QStringLiteral("Progresso Geral: Descomprimindo Arquivos..."));
        SetEtapa();
        AbProgressItem->setValue(0);
        // Counted before the work, unlike in BaixarPacotes, so that the packages left by a
        // continue below still move the overall bar to its end.
        ++EtapaInt;
        AbProgress->setValue(AbProgress->value() + 1);
        Tamanho->setText(aTamanho.value(i));
        const QString name = UrlOperations::ExtractFileNameFromURL(aUrl[i]);
        // The suffix is compared in upper case, so "Usb.Zip" is unpacked too. A file of another
        // type stays as it was downloaded.
        if (!ToolPackageRules::isSafeFileName(name) || QFileInfo(name).suffix().toUpper() != QLatin1String("ZIP")
            || !name.contains(QLatin1Char('.')))
            continue;
        const QString folder = aLocalSalvar.value(i);
        const bool ownFolder = AExtrairParaSubDir.value(i, false);
        // With the folder "tools/" and the package "usb.zip" this gives "tools/_usb.zip/".
        const QString target = ownFolder ? folder + QLatin1Char('_') + name + QLatin1Char('/') : folder;
        QDir().mkpath(target);
        // The names are kept only where the files are then moved up.
        const bool flat = !aDescompDirSimNao.value(i, true);
        const Archive::Result r = BackgroundArchive::extract(
            this, folder + name, target,
            [this](const Archive::Progress &p) {
                const int pct = p.overallPercent();
                ProgressoItem->setText(QStringLiteral("Progresso: %1%").arg(pct));
                AbProgressItem->setValue(pct);
            },
            {}, flat ? Archive::Names::Listed : Archive::Names::Counted);
        // Reported apart from r.ok, since an extraction may succeed although some entries were
        // refused.
        if (!r.refused.isEmpty())
            qWarning().noquote() << "pacote" << name << "- entradas recusadas:" << r.refused.join(QStringLiteral(", "));
        // Only a lack of space or an oversized package is shown to the user, and only when there
        // is a RunControl; other errors go to the log alone. The continue skips flatten, and the
        // next package still gets its turn.
        if (!r.ok) {
            qWarning().noquote() << "pacote" << name << "não descompactado:" << r.error;
            // A package too large for the disk, or larger than it declares, says so.
            if (m_run && (r.failure == Archive::Failure::NoSpace || r.failure == Archive::Failure::Oversized))
                m_run->MsgPadrao(r.error, false);
            continue;
        }
        if (flat)
            flatten(target, r.written);
    }
}

void TFormBaixaInstalaDrivers::DownloadProgress(TDownloader *d)
{
    const qint64 progress = d->Progress();
    if (progress >= 100)
        ProgressoItem->setText(QStringLiteral("Progresso: 100%"));
    else if (progress >= 1)
        ProgressoItem->setText(QStringLiteral("Progresso: %1% ").arg(progress));
    else
        ProgressoItem->setText(QStringLiteral("Progresso: 0%"));
    Tamanho->setText(QStringLiteral("Tamanho: ") + d->TamanhoArquivoBaixando());
    // The percentage can pass 100 when more bytes arrive than were announced, so it is limited to
    // the bar's range: 130 fills the bar, just as the label above stops at 100%.
    AbProgressItem->setValue(static_cast<int>(std::clamp<qint64>(progress, 0, 100)));
}

void TFormBaixaInstalaDrivers::FecharFormTimer()
{
    FecharForm.stop();
    accept();
}
