/*
 * Shows a progress screen while the pictures of aprodutosurl that are not yet in the picture
 * folder are downloaded one by one. Each showing resets the screen and queues BaixarImagens, which
 * walks the list, gets progress back through DownloaderProgress and ends by starting the timer
 * that closes the dialog. m_working spans that walk, so a repeated showing neither resets nor
 * restarts it. The list has to be filled before the screen is shown.
 */
#include "transfers/TFormCacheImgs.h"
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "widgets/WaitSpinner.h"
#include "state/Installation.h"
#include "state/TrvUtils.h"
#include "transfers/PictureCacheRules.h"
#include "transfers/TDownloader.h"
#include "transfers/UrlOperations.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

TFormCacheImgs::TFormCacheImgs(const Installation *installation, QWidget *parent)
    : ModalScreen(parent), m_installation(installation)
{
    setObjectName(QStringLiteral("FormCacheImgs"));
    setStyleSheet(QStringLiteral("TFormCacheImgs { background: white; }"));
    Espera = new WaitSpinner(this);
    Espera->setGeometry((977 - 140) / 2, 90, 140, 140);
    progressoGeral = new QLabel(this);
    progressoGeral->setObjectName(QStringLiteral("progressoGeral"));
    progressoGeral->setGeometry(0, 270, 977, 30);
    progressoGeral->setAlignment(Qt::AlignCenter);
    progressoGeral->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 18px;"));
    AbProgress = new QProgressBar(this);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(190, 320, 597, 22);
    AbProgress->setRange(0, 100);
    AbProgress->setTextVisible(false);

    FecharForm.setSingleShot(false);
    connect(&FecharForm, &QTimer::timeout, this, &TFormCacheImgs::FecharFormTimer);
}

void TFormCacheImgs::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Shown again while it works (a re-activation): the running work goes on.
    if (m_working)
        return;
    // A close still pending from an earlier showing would otherwise end this one in the middle of
    // its work.
    FecharForm.stop();
    aContador = 0;
    AbProgress->setValue(0);
    progressoGeral->setText(PictureCacheRules::stepCaption(1, int(aprodutosurl.size())));
    // The work waits for the next event-loop turn so that showEvent can return first; a screen
    // hidden or destroyed by then starts nothing.
    QPointer<TFormCacheImgs> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->BaixarImagens();
    });
}

void TFormCacheImgs::BaixarImagens()
{
    if (m_working)
        return;
    m_working = true;
    const QString imgDir = m_installation->ImgDir;
    Downloader = new TDownloader(this);
    Downloader->OnProgress = [this](TDownloader *d) { DownloaderProgress(d); };
    for (const QString &link : std::as_const(aprodutosurl)) {
        if (!isVisible())
            break; // closed from outside: stop fetching
        AbProgress->setValue(0);
        // The link gives the name of the file on disk, while the address to fetch is derived
        // separately. Folder and name are joined without a separator, so ImgDir has to end with
        // one.
        const QString name = UrlOperations::ExtractFileNameFromURL(link);
        const QString address = PictureCacheRules::downloadAddress(link);
        TrvUtils::ForceDir(imgDir);
        // A picture that fails is simply missing; it is tried again next time.
        if (!name.isEmpty() && !QFileInfo::exists(imgDir + name)
            && BackgroundCall::run([address] { return UrlOperations::CheckUrl(address); }))
            Downloader->Download(address, imgDir + name);
        // Skipped and failed links count too, so the caption gives the position in the list: with
        // five links and the first two already on disk, the third is captioned with 3 and 5.
        ++aContador;
    }
    delete Downloader;
    Downloader = nullptr;
    m_working = false;
    // An empty list also comes here, so the screen still closes by itself.
    FecharForm.start(Platform::clock().timerInterval(500));
}

void TFormCacheImgs::DownloaderProgress(TDownloader *d)
{
    const qint64 progress = d->Progress();
    // The caption names the picture being fetched, from 1.
    if (progress != 0 && progress != 100)
        progressoGeral->setText(PictureCacheRules::stepCaption(aContador + 1, int(aprodutosurl.size())));
    AbProgress->setValue(int(progress));
}

void TFormCacheImgs::FecharFormTimer()
{
    // The timer repeats, so it is stopped before the dialog is accepted.
    FecharForm.stop();
    if (isVisible())
        accept();
}
