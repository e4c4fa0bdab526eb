#include "shell/TFormAuto_flash.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/framework/RewriteSettings.h"
#include "state/RepairRun.h"
#include "widgets/PictureButton.h"
#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>
#ifndef RESTOVO_NO_VIDEO
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>
#endif

namespace {
QLabel *text(QWidget *parent, const char *name, const QString &t, const QRect &g, int px)
{
    auto *l = new QLabel(t, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(g);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-size: %1px; color: rgb(66,64,65);").arg(px));
    return l;
}

#ifndef RESTOVO_NO_VIDEO
// GStreamer's backend takes the process down where its base plugins are
// missing; FFmpeg's needs nothing more. Chosen before the first player is
// made (the choice is read once), unless the user chose one.
void preferFfmpegBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
#endif
} // namespace

TFormAuto_flash::TFormAuto_flash(RepairRun *service, Tlog *log, QWidget *parent)
    : ModalScreen(parent), m_service(service), m_log(log)
{
    setObjectName(QStringLiteral("FormAuto_flash"));
    setStyleSheet(QStringLiteral("TFormAuto_flash { background: white; }"));
    Label1 = text(this, "Label1", Texto1, QRect(20, 8, 937, 26), 18);
    Label2 = text(this, "Label2", Texto2, QRect(20, 34, 937, 26), 18);
    Video = new QWidget(this);
    Video->setObjectName(QStringLiteral("Video"));
    Video->setGeometry(238, 66, 500, 282);
    Video->setStyleSheet(QStringLiteral("background: black;"));
    Video->setAccessibleName(QStringLiteral("Vídeo da regravação automática"));
    auto *layout = new QVBoxLayout(Video);
    layout->setContentsMargins(0, 0, 0, 0);
    SemVideo = text(Video, "SemVideo", QString(), QRect(), 15);
    SemVideo->setStyleSheet(QStringLiteral("font-size: 15px; color: white; background: rgb(66,64,65);"));
    layout->addWidget(SemVideo);
    SemVideo->hide();
    Label3 = text(this, "Label3", Texto3, QRect(40, 352, 897, 48), 16);
    BtContinuar = new PictureButton(QStringLiteral(":/img/button-red.svg"), QStringLiteral("PROSSEGUIR"), this);
    BtContinuar->setObjectName(QStringLiteral("BtContinuar"));
    BtContinuar->setGeometry(250, 408, 200, 50);
    Image1 = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("DEU CERTO"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(527, 408, 200, 50);
    connect(BtContinuar, &QAbstractButton::clicked, this, &TFormAuto_flash::BtContinuarClick);
    connect(Image1, &QAbstractButton::clicked, this, &TFormAuto_flash::Image1Click);
}

TFormAuto_flash::~TFormAuto_flash()
{
    stop();
}

QUrl TFormAuto_flash::VideoUrl(const QString &site, const QString &productType)
{
    QString base = site;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base
        + (productType == QLatin1String("2") ? QStringLiteral("/videos/Auto_flash_smart.mp4")
                                             : QStringLiteral("/videos/Auto_flah_tablet.mp4")));
}

void TFormAuto_flash::showEvent(QShowEvent *e)
{
    // 1.
    ModalScreen::showEvent(e);
    if (m_log) {
        m_log->SetStatus(QStringLiteral("Auto_Flash"));
        m_log->SetUltimaAcao(QStringLiteral("Auto_Flash"));
        m_log->SetLog(QStringLiteral("Usuário escolheu fazer auto_flash"));
    }
    TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::SemErro));
    TProtocol::SetTipoOperacao(QString::fromLatin1(TipoOperacao::AutoFlash));
    TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::Concluido));
    // 2.
    play(VideoUrl(RewriteSettings::productSite(), m_service->ItemProductType));
}

void TFormAuto_flash::play(const QUrl &url)
{
    m_source = url;
    m_playing = false;
    SemVideo->hide();
#ifdef RESTOVO_NO_VIDEO
    // A build without the multimedia module: the offer shows its text form.
    noVideo(QStringLiteral("nenhum reprodutor de vídeo disponível neste computador"));
}
#else
    preferFfmpegBackend();
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        if (!m_player->isAvailable()) {
            noVideo(QStringLiteral("nenhum reprodutor de vídeo disponível neste computador"));
            return;
        }
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
        m_videoWidget = new QVideoWidget(Video);
        Video->layout()->addWidget(m_videoWidget);
        m_player->setVideoOutput(m_videoWidget);
        connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &why) { noVideo(why); });
        // Screen readers (and the acceptance walks) hear whether the video plays.
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            Video->setAccessibleDescription(
                state == QMediaPlayer::PlayingState ? QStringLiteral("reproduzindo") : QStringLiteral("parado"));
        });
    }
    if (!m_player->isAvailable()) {
        noVideo(QStringLiteral("nenhum reprodutor de vídeo disponível neste computador"));
        return;
    }
    if (m_videoWidget)
        m_videoWidget->show();
    m_player->setSource(url);
    m_player->play();
    m_playing = true;
}
#endif

void TFormAuto_flash::noVideo(const QString &why)
{
    qWarning().noquote() << "vídeo da regravação automática não reproduzido:" << m_source.toString() << "-" << why;
    m_playing = false;
    Video->setAccessibleDescription(QStringLiteral("sem vídeo"));
#ifndef RESTOVO_NO_VIDEO
    if (m_videoWidget)
        m_videoWidget->hide();
#endif
    SemVideo->setText(QStringLiteral("Não foi possível reproduzir o vídeo neste computador.\nVeja o procedimento em ")
        + m_source.toString());
    SemVideo->show();
}

void TFormAuto_flash::stop()
{
#ifndef RESTOVO_NO_VIDEO
    if (m_player)
        m_player->stop();
#endif
    m_playing = false;
}

void TFormAuto_flash::BtContinuarClick()
{
    stop();
    m_service->HasAutoFlashSucess = false;
    accept();
}

void TFormAuto_flash::Image1Click()
{
    stop();
    m_service->HasAutoFlashSucess = true;
    m_service->ShowProblemSolved = true;
    accept();
}
