/*
 * Prepares the chosen pendrive and unpacks the Windows 10 or TV-box package onto it, with progress
 * bars. Showing or activating the window queues Executar, and m_started lets one run through per
 * show. Executar checks the drive against those offered, picks the file system from the package's
 * contents, prepares the drive, finds where it is mounted and copies. Images too large for the
 * volume are left out of the normal extraction and written as parts afterwards. A failure before
 * the copy goes through Falhou; otherwise Timer1 sets the label and closes the screen.
 */
#include "media/TFormWin10Step3.h"
#include "media/DriveOffer.h"
#include "media/MediaFileSystem.h"
#include "media/MediaPackage.h"
#include "media/MediaVolumes.h"
#include "media/PendriveDetection.h"
#include "media/PendrivePreparation.h"
#include "media/SplitImageCopy.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "transfers/BackgroundArchive.h"
#include "widgets/WaitSpinner.h"
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace {
const QString kErroZip = QStringLiteral("Houve um erro ao descompactar os arquivos para o pendrive");
const QString kErroRar = QStringLiteral("problemas na imagem de firmware");

// Bar value from 0 to 100: 50 of 200 gives 25. An entry whose size is not declared comes with
// total 0, so its bar stands at 0 until the first bytes and then at 100. The clamp covers a count
// that passes the total.
int percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return done > 0 ? 100 : 0;
    return static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
}
} // namespace

TFormWin10Step3::TFormWin10Step3(const MediaServices &s, QWidget *parent) : ModalScreen(parent), m_s(s)
{
    setObjectName(QStringLiteral("FormWin10Step3"));
    setStyleSheet(QStringLiteral("TFormWin10Step3 { background: white; }"));
    Animacao = new WaitSpinner(this);
    Animacao->setGeometry((977 - 160) / 2, 60, 160, 160);
    const QString labelStyle = QStringLiteral("color: rgb(66,64,65); font-size: 14px;");
    progressoGeral = new QLabel(QStringLiteral("Progresso Geral: Restaurando arquivos ao Pendrive"), this);
    progressoGeral->setObjectName(QStringLiteral("progressoGeral"));
    progressoGeral->setGeometry(190, 250, 597, 24);
    progressoGeral->setStyleSheet(labelStyle);
    AbProgress = new QProgressBar(this);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(190, 278, 597, 22);
    AbProgress->setRange(0, 100);
    AbprogressItem = new QProgressBar(this);
    AbprogressItem->setObjectName(QStringLiteral("AbprogressItem"));
    AbprogressItem->setGeometry(190, 330, 597, 22);
    AbprogressItem->setRange(0, 100);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TFormWin10Step3::Timer1Timer);
}

void TFormWin10Step3::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Reset here so that the same screen object can run again the next time it is shown.
    m_started = false;
    // Queued rather than called, so that the show event returns first and the long work does not
    // run inside it.
    QTimer::singleShot(0, this, &TFormWin10Step3::Executar);
}

bool TFormWin10Step3::event(QEvent *e)
{
    // Activation may come several times in one run, for instance when a message over this window
    // closes. The extra calls end at the m_started test.
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, &TFormWin10Step3::Executar);
    return ModalScreen::event(e);
}

void TFormWin10Step3::Executar()
{
    if (m_started || !isVisible())
        return;
    // Set before any work, because the steps below can let queued events run and a second Executar
    // would prepare the same drive again.
    m_started = true;
    // Cleared on each run, so a failure of an earlier one is not reported to the caller again.
    m_preparationFailed = false;
    m_overallShown = false;
    TrvUtils &rv = *m_s.rv;
    progressoGeral->setText(QStringLiteral("Aguarde, preparando Pendrive para receber arquivos..."));
    progressoGeral->show();
    AbProgress->show();
    AbProgress->setValue(0);
    AbprogressItem->setValue(0);
    TProtocol::SetStatus(QStringLiteral("01"));

    // only a drive the search offered is ever prepared; nothing runs otherwise
    const QString drive = rv.UnidadeWin10DoisPontos;
    const QStringList offered = PendriveDetection::offeredNames(rv.Instalacao.ExecPath);
    // An empty drive name matches no offer, and an empty offer list matches no drive; both make
    // none_of true and end in Falhou before anything touches a disk.
    if (std::none_of(offered.begin(), offered.end(),
            [&drive](const QString &o) { return !drive.trimmed().isEmpty() && DriveOffer::sameName(o, drive); })) {
        Falhou(QStringLiteral("unidade \"%1\" não oferecida pela busca de pendrives").arg(drive),
            PendriveDetection::Texts::Minimo8gb);
        return;
    }

    PendrivePreparation::Input in;
    in.drive = rv.UnidadeWin10DoisPontos;
    in.letter = rv.UnidadeWin10SemPonto;
    in.burnMode = rv.Servico.Produto.ItemBurnmode;
    in.fixedPartition = m_s.settings.isFixedPartition(rv.Servico.Produto.ItemCodigo);
    {
        // FAT32 whenever every file of the package fits it, the Windows
        // image split into parts when it alone does not (see MediaFileSystem)
        QString listError;
        // The package is listed before the preparation because the file system has to be chosen
        // before the drive is formatted. A listing error does not stop the run here: layout is
        // told of it through its last argument.
        const QList<Archive::Entry> entries = BackgroundArchive::entries(
            MediaPackage::path(rv.Instalacao.ISODir, rv.Servico.Produto.ItemIsoLink), &listError);
        const MediaFileSystem::Layout layout =
            MediaFileSystem::layout(m_s.settings.isNtfs(rv.Servico.Produto.ItemCodigo), entries, listError.isEmpty());
        in.ntfs = layout.ntfs;
        // Kept for the copy: SemImagensDivididas leaves these names out and CopiaImagensDivididas
        // writes them.
        m_splitImages = layout.splitImages;
    }
    in.windows64 = rv.Instalacao.IsWindows64;
    in.execPath = rv.Instalacao.ExecPath;
    in.workDir = rv.Instalacao.ExecPath;
    PendrivePreparation::Deps deps;
    deps.executeAndWait = [&rv](const QString &file, const QString &params, const QString &dir) {
        return rv.ExecuteAndWait(file, params, dir, true);
    };
    deps.pause = m_s.pause;
    deps.setLabel = m_s.setLabel;
    const PendrivePreparation::Result prepared = PendrivePreparation::run(in, deps);
    for (const QString &line : prepared.log)
        qInfo().noquote() << "preparação do pendrive:" << line;
    if (!prepared.ok) {
        // The last log line serves as the reason. With an empty log the index is -1, for which
        // value() returns an empty string.
        Falhou(prepared.log.value(prepared.log.size() - 1), prepared.message);
        return;
    }

    const QString package = MediaPackage::path(rv.Instalacao.ISODir, rv.Servico.Produto.ItemIsoLink);
    // a drive recovered from no file system, or mounted again elsewhere, is
    // found by its disk; the copy never goes anywhere but the prepared drive
    const QString mounted = MediaVolumes::CurrentRoot(Platform::wmi(), rv.Instalacao.ExecPath, drive);
    if (mounted.isEmpty() || !QDir(mounted).exists()) {
        Falhou(
            QStringLiteral("pendrive preparado não encontrado montado: ") + drive, PendriveDetection::Texts::Minimo8gb);
        return;
    }
    // Held in a member because Timer1Timer needs it after this method has returned.
    m_root = PendrivePreparation::rootOf(mounted);
    const QString root = m_root;
    // Whatever is not a ZIP takes the CopiaRar path, with its own message.
    if (MediaPackage::isZip(package))
        CopiaZip(package, root);
    else
        CopiaRar(package, root);
    // The split images come after the ordinary files. A problem in either copy shows a message but
    // leaves m_preparationFailed false, so the caller still goes on to the success screen.
    if (!CopiaImagensDivididas(package, root))
        m_s.rv->MsgPadrao(MediaPackage::isZip(package) ? kErroZip : kErroRar, false);
    Timer1.start(Platform::clock().timerInterval(300));
}

// Each caller returns right after this, so Timer1 is not started and no label is set. The flag
// must be set before accept(), since TFormWin10Step2 reads it once the screen closes.
void TFormWin10Step3::Falhou(const QString &reason, const QString &message)
{
    m_preparationFailed = true;
    qWarning().noquote() << "preparação do pendrive falhou:" << reason;
    TProtocol::SetStatus(QStringLiteral("02"));
    TProtocol::SetCodigoErro(QStringLiteral("005"));
    if (m_s.log)
        m_s.log->SetLog(QStringLiteral("Pendrive não preparado: ") + reason);
    m_s.rv->MsgPadrao(message, false);
    accept();
}

void TFormWin10Step3::CopiaZip(const QString &package, const QString &root)
{
    const Archive::Result r = BackgroundArchive::extract(
        this, package, root,
        [this](const Archive::Progress &p) {
            // Measured on archive bytes read, not on files: 30 MB of a 120 MB package gives 25. It
            // stops at 99 until the extraction reports that it has finished.
            const int overall = p.overallPercent();
            progressoGeral->setText(QStringLiteral("Progresso Geral: %1%").arg(overall));
            AbProgress->setValue(overall);
            AbprogressItem->setValue(percent(p.entryDone, p.entrySize));
            m_overallShown = true;
        },
        SemImagensDivididas());
    // an item refused or not written: its message, and the others go on
    for (int i = 0; i < r.refused.size(); ++i)
        m_s.rv->MsgPadrao(kErroZip, false);
    // Counted apart from the refused entries: two refused entries and a failed extraction show
    // three messages.
    if (!r.ok)
        m_s.rv->MsgPadrao(kErroZip, false);
}

// The files are counted first, because with a single one the overall bar would only repeat the
// item bar and is hidden. Executar shows it again at the next run. A listing error ends the copy
// here with one message.
void TFormWin10Step3::CopiaRar(const QString &package, const QString &root)
{
    QString error;
    int files = 0;
    for (const Archive::Entry &e : BackgroundArchive::entries(package, &error))
        if (!e.isDirectory)
            ++files;
    const bool several = files > 1;
    progressoGeral->setVisible(several);
    AbProgress->setVisible(several);
    if (!error.isEmpty()) {
        m_s.rv->MsgPadrao(kErroRar, false);
        return;
    }
    const Archive::Result r = BackgroundArchive::extract(
        this, package, root,
        [this](const Archive::Progress &p) {
            AbProgress->setValue(percent(p.archiveDone, p.archiveSize));
            AbprogressItem->setValue(percent(p.entryDone, p.entrySize));
            progressoGeral->setText(QStringLiteral("Progresso Geral: ") + QString::number(AbProgress->value())
                + QStringLiteral("% - Arquivo: ") + QFileInfo(p.entry).fileName());
            // Stays true once the bar has been seen; a single-file package leaves it false.
            m_overallShown = m_overallShown || AbProgress->isVisible();
        },
        SemImagensDivididas());
    // One message covers a failure and any number of refused entries, unlike CopiaZip.
    if (!r.ok || !r.refused.isEmpty())
        m_s.rv->MsgPadrao(kErroRar, false);
}

Archive::Limits TFormWin10Step3::SemImagensDivididas() const
{
    Archive::Limits limits;
    // With nothing to split, wanted stays unset and every entry is extracted. The names are
    // compared exactly as the archive stores them, and an entry left out this way is skipped
    // without being counted as refused. The lambda holds its own copy of the list, so it does not
    // depend on this object.
    if (!m_splitImages.isEmpty())
        limits.wanted = [split = m_splitImages](const QString &stored) { return !split.contains(stored); };
    return limits;
}

// A failed image does not stop the others: if the first of two fails, the second is still copied
// and the result is false. An empty list gives true, so packages without split images show no
// message.
bool TFormWin10Step3::CopiaImagensDivididas(const QString &package, const QString &root)
{
    bool ok = true;
    for (const QString &image : std::as_const(m_splitImages)) {
        // unpacked beside the package (the computer's disk), split onto the drive
        const SplitImageCopy::Result r =
            SplitImageCopy::copy(this, package, image, root, QFileInfo(package).absolutePath());
        qInfo().noquote() << "imagem dividida:" << image << (r.ok ? r.parts.join(QLatin1Char(' ')) : r.error);
        ok = ok && r.ok;
    }
    return ok;
}

void TFormWin10Step3::Timer1Timer()
{
    Timer1.stop();
    // The label goes to the root found after the preparation, which may differ from the drive
    // first chosen.
    m_s.setLabel(m_root, PendrivePreparation::kLabel);
    accept();
}
