/*
 * Shows one file transfer as a modal screen and turns its outcome into flags the caller reads
 * afterwards. A showing goes through FormShow, which resets the widgets and starts a short delay;
 * iniciaprocessoTimer then creates the downloader, and TempoTimer polls it to refresh the labels
 * and to notice the end. Success and continue-later both close with accept(), so only the flags
 * set on the service tell them apart, while a failure closes with reject() after its reason has
 * been readable for a while. UrlPassada and filename must be set before the screen is shown,
 * because FormShow already uses them.
 */
#include "transfers/TDownloadMultiThread.h"
#include "widgets/ScreenWidgets.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "widgets/PictureButton.h"
#include "state/RepairRun.h"
#include "widgets/CircularProgress.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TUMPDownloader.h"
#include "transfers/TransferTexts.h"
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPixmap>

namespace {
constexpr auto makeLabel = MakeScreenLabel;
// Shared by the constructor and FormShow, which puts it back on Label2 after a failure has turned
// that label red.
const QString InfoStyle = QStringLiteral("color: rgb(66,64,65); font-size: 14px;");
} // namespace

TDownloadMultiThread::TDownloadMultiThread(RepairRun *service, QWidget *parent)
    : ModalScreen(parent), m_service(service)
{
    setObjectName(QStringLiteral("DownloadMultiThread"));
    setStyleSheet(QStringLiteral("TDownloadMultiThread { background: white; }"));

    ImgDispositivo = new QLabel(this);
    ImgDispositivo->setObjectName(QStringLiteral("ImgDispositivo"));
    ImgDispositivo->setGeometry(40, 85, 300, 300);
    ImgDispositivo->setAlignment(Qt::AlignCenter);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Baixando Firmware do dispositivo"), {370, 30, 580, 30},
        QStringLiteral("color: rgb(66,64,65); font-size: 20px; font-weight: bold;"));
    Label2 = makeLabel(this, "Label2",
        QStringLiteral("Aguarde o final do download, caso necessário você pode pausar e continuar mais tarde."),
        {370, 62, 580, 44}, InfoStyle);
    Label2->setWordWrap(true);

    progressbar = new CircularProgress(this);
    progressbar->setObjectName(QStringLiteral("progressbar"));
    progressbar->setGeometry(370, 120, 170, 170);
    progressbar->setRange(0, 100);

    Tamanho = makeLabel(this, "Tamanho", {}, {570, 130, 380, 24}, InfoStyle);
    lprocessado = makeLabel(this, "lprocessado", {}, {570, 160, 380, 24}, InfoStyle);
    lvelocidade = makeLabel(this, "lvelocidade", {}, {570, 190, 380, 24}, InfoStyle);
    ltempoEstimado = makeLabel(this, "ltempoEstimado", {}, {570, 220, 380, 24}, InfoStyle);
    LStatusConexao = makeLabel(this, "LStatusConexao", {}, {570, 250, 380, 24}, InfoStyle);
    // Writes to the five labels created just above, so it cannot move ahead of them.
    ResetLabels();

    BtPausar = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Pausar"), this);
    BtPausar->setObjectName(QStringLiteral("BtPausar"));
    BtPausar->setGeometry(370, 330, 170, 40);
    BtResumir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Retomar"), this);
    BtResumir->setObjectName(QStringLiteral("BtResumir"));
    BtResumir->setGeometry(555, 330, 170, 40);
    BtContinuarMaisTarde =
        new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("Continuar mais tarde"), this);
    BtContinuarMaisTarde->setObjectName(QStringLiteral("BtContinuarMaisTarde"));
    BtContinuarMaisTarde->setGeometry(740, 330, 210, 40);

    connect(BtPausar, &QAbstractButton::clicked, this, &TDownloadMultiThread::BtPausarClick);
    connect(BtResumir, &QAbstractButton::clicked, this, &TDownloadMultiThread::BtResumirClick);
    connect(BtContinuarMaisTarde, &QAbstractButton::clicked, this, &TDownloadMultiThread::BtContinuarMaisTardeClick);
    connect(&iniciaprocesso, &QTimer::timeout, this, &TDownloadMultiThread::iniciaprocessoTimer);
    connect(&Tempo, &QTimer::timeout, this, &TDownloadMultiThread::TempoTimer);
    // Failure is the one outcome that closes with reject(). Single shot, so one failure closes the
    // screen once.
    fecharAposFalha.setSingleShot(true);
    connect(&fecharAposFalha, &QTimer::timeout, this, [this] { reject(); });
}

// Defined here and not in the header because the unique_ptr member needs the complete
// TUMPDownloader type to delete it.
TDownloadMultiThread::~TDownloadMultiThread() = default;

void TDownloadMultiThread::SetTitulo(const QString &titulo)
{
    Label1->setText(titulo);
}

qint64 TDownloadMultiThread::TiraPorcentagem(qint64 completada, qint64 Total)
{
    return TransferTexts::PercentDone(completada, Total);
}

// An empty reason falls back to a general text saying that the server did not answer, so the
// sentence never has a gap after "arquivo".
QString TDownloadMultiThread::TextoFalha(const QString &motivo)
{
    return QStringLiteral("Não foi possível baixar o arquivo: %1. Verifique sua conexão com a internet e o espaço "
                          "livre no disco e tente novamente mais tarde.")
        .arg(motivo.isEmpty() ? QStringLiteral("o servidor não respondeu") : motivo);
}

void TDownloadMultiThread::ResetLabels()
{
    Tamanho->setText(QStringLiteral("Tamanho total: 0kb"));
    lprocessado->setText(QStringLiteral("bytes processados"));
    lvelocidade->setText(QStringLiteral("Velocidade: "));
    ltempoEstimado->setText(QStringLiteral("Tempo Estimado:"));
    LStatusConexao->setText(QStringLiteral("Tempo decorrido:"));
}

void TDownloadMultiThread::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    FormShow();
}

// Brings a reused screen back to its first state: the previous showing may have ended in
// MostraFalha, which hides the three buttons, recolours Label2 and leaves its reason behind. The
// transfer is not started here but by the timer set at the end.
void TDownloadMultiThread::FormShow()
{
    alreadykicked = false;
    m_falhou = false;
    m_motivoFalha.clear();
    // A closing timer left over from an earlier failure would otherwise reject the new showing.
    fecharAposFalha.stop();
    Label2->setText(
        QStringLiteral("Aguarde o final do download, caso necessário você pode pausar e continuar mais tarde."));
    Label2->setStyleSheet(InfoStyle);
    BtPausar->setVisible(true);
    BtResumir->setVisible(true);
    BtContinuarMaisTarde->setVisible(true);
    // A saved state belongs to this URL and to a local file that still exists.
    TUMPDownloader::DiscardStaleResumeState(UrlPassada, filename);
    ResetLabels();
    progressbar->setRange(0, 100);
    progressbar->setValue(0);
    // Without a service the path is empty and the pixmap null; a null picture leaves the label as
    // it was. Otherwise the picture is fitted into the 300 x 300 label, so one of 600 x 300 is
    // shown as 300 x 150.
    const QPixmap picture(m_service ? m_service->Produto.ItemnomeImg : QString());
    if (!picture.isNull())
        ImgDispositivo->setPixmap(picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    iniciaprocesso.start(Platform::clock().timerInterval(200));
}

// The timer repeats, so it is stopped first; alreadykicked also keeps a second call in the same
// showing from replacing a running download.
void TDownloadMultiThread::iniciaprocessoTimer()
{
    iniciaprocesso.stop();
    if (alreadykicked)
        return;
    alreadykicked = true;
    // A former showing's transfer ends before a new one touches the file.
    m_downloader = std::make_unique<TUMPDownloader>();
    m_downloader->SetDownload(UrlPassada, filename);
    progressbar->setValue(0);
    Tempo.stop();
    m_downloader->StarDownload(Tempo);
    // Only the low 32 bits of the tick count are kept. TempoTimer subtracts in the same unsigned
    // type, so the difference stays right when the counter wraps: from 4294967000 to 704 gives
    // 1000 ms.
    tempoinicio = static_cast<quint32>(Platform::clock().tickCount());
}

// One poll of the transfer. The order matters: success is tested first, then final failure, and
// only a transfer that is still open reaches the label updates.
void TDownloadMultiThread::TempoTimer()
{
    if (!m_downloader)
        return;
    const quint32 now = static_cast<quint32>(Platform::clock().tickCount());
    // Whole seconds by integer division: at 999 ms the result is 0 and the poll does nothing, at
    // 1000 ms it goes on. Even a file that arrives at once therefore keeps the screen open for
    // about a second.
    if ((now - tempoinicio) / 1000 == 0)
        return;
    if (m_downloader->GetStatusDownload()) {
        m_downloader->StopDownload(Tempo);
        if (m_service)
            m_service->DownloadExecutadoComSucesso = true;
        // The downloader is released before accept(), so downloader() returns null once a
        // successful showing has closed.
        m_downloader.reset();
        accept();
        return;
    }
    const ProcessStatus status = m_downloader->GetUltimoStatus();
    // A failed status alone is not enough: the background run must also have ended before the
    // failure is shown.
    if ((status == psFailed || status == psErrors) && !m_downloader->DownLoader->isBusy()) {
        MostraFalha();
        return;
    }
    // The size is unknown until the server has answered, so it is asked for again at each poll
    // while it is still 0.
    if (m_downloader->GetTotalDeBytesInt() == 0) {
        m_downloader->SetTotalDeBytes();
        progressbar->setRange(0, 100);
        Tamanho->setText(QStringLiteral("Tamanho : ") + m_downloader->GetTotalDeBytesStr());
    }
    progressbar->setValue(TiraPorcentagem(m_downloader->GetTotalDeBytesInt(), m_downloader->GetBytesProcessadosInt()));
    lprocessado->setText(QStringLiteral("Bytes processados : ") + m_downloader->GetBytesProcessadorStr());
    lvelocidade->setText(QStringLiteral("Velocidade : ") + m_downloader->GetVelocidadeDeDownload());
    ltempoEstimado->setText(QStringLiteral("Tempo estimado : ") + m_downloader->GetTempoEstimado());
    LStatusConexao->setText(QStringLiteral("Tempo decorrido : ") + m_downloader->GetTempoDeDownload());
}

void TDownloadMultiThread::MostraFalha()
{
    // The transfer gave up (its tries or the no-progress limit are spent):
    // keep what was received for a later run, say why, and close.
    m_downloader->StopDownload(Tempo);
    // Set before the screen closes, since the caller reads Falhou() and MotivoFalha() afterwards.
    // FormShow clears both at the next showing.
    m_falhou = true;
    m_motivoFalha = m_downloader->GetUltimoErro();
    qWarning().noquote() << "download falhou:" << UrlPassada << "-" << m_motivoFalha;
    Label2->setText(TextoFalha(m_motivoFalha));
    Label2->setStyleSheet(QStringLiteral("color: rgb(200,30,30); font-size: 14px; font-weight: bold;"));
    // Hiding the buttons also makes closeRequested() do nothing, so the reason stays up until
    // fecharAposFalha ends the showing.
    BtPausar->setVisible(false);
    BtResumir->setVisible(false);
    BtContinuarMaisTarde->setVisible(false);
    fecharAposFalha.start(Platform::clock().timerInterval(FalhaVisivelMs));
}

// The downloader object is kept after the stop, because BtResumirClick continues with that same
// object. Before the start delay is over there is none, and the click has no effect.
void TDownloadMultiThread::BtPausarClick()
{
    if (!m_downloader)
        return;
    m_downloader->PauseDownload();
    m_downloader->StopDownload();
}

void TDownloadMultiThread::BtResumirClick()
{
    if (m_downloader)
        m_downloader->ResumeDownloadFromPause();
}

void TDownloadMultiThread::closeRequested()
{
    // Closing is accepted only through the continue-later path, so the service flag is set
    // whichever way the user leaves.
    if (BtContinuarMaisTarde->isVisible() && BtContinuarMaisTarde->isEnabled())
        BtContinuarMaisTardeClick();
}

void TDownloadMultiThread::BtContinuarMaisTardeClick()
{
    if (m_downloader)
        m_downloader->StopDownload(Tempo);
    // accept() is also the result of a successful download; this flag tells the caller that the
    // file is still incomplete.
    if (m_service)
        m_service->ContinuarDownloadDepois = true;
    accept();
}
