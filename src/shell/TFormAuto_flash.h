#pragma once
#include "widgets/ModalScreen.h"
#include <QUrl>

struct RepairRun;
class Tlog;
class PictureButton;
class QLabel;
class QMediaPlayer;
class QAudioOutput;
class QVideoWidget;

// The offer of the automatic rewrite (modal): a video from the product's
// web server shows how the device may rewrite itself; [PROSSEGUIR] goes on
// to the rewrite, [DEU CERTO] ends the run as solved. A machine where no
// video can play still gets the texts and both buttons.
class TFormAuto_flash : public ModalScreen {
    Q_OBJECT
public:
    TFormAuto_flash(RepairRun *service, Tlog *log, QWidget *parent = nullptr);
    ~TFormAuto_flash() override;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QWidget *Video; // holds the player's picture
    QLabel *SemVideo; // shown where the video cannot play
    PictureButton *BtContinuar; // [PROSSEGUIR]
    PictureButton *Image1; // [DEU CERTO]

    void BtContinuarClick();
    void Image1Click();
    // The video for the product type: smartphones "2", the rest tablets.
    static QUrl VideoUrl(const QString &site, const QString &productType);
    QUrl source() const { return m_source; }
    // False where the player could not be made or reported an error.
    bool playing() const { return m_playing; }

    inline static const QString Texto1 = QStringLiteral("Antes de continuar, você pode tentar resolver seu problema ");
    inline static const QString Texto2 =
        QStringLiteral("verificando se seu produto possui a opção de regravação  automática de software!");
    inline static const QString Texto3 =
        QStringLiteral("Apos fazer o procedimento, podemos continuar, clique em [PROSSEGUIR] para regravar o "
                       "dispositivo ou [DEU CERTO] para encerrar.");

protected:
    void showEvent(QShowEvent *e) override;

private:
    void play(const QUrl &url);
    void stop();
    void noVideo(const QString &why);
    RepairRun *m_service;
    Tlog *m_log;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_videoWidget = nullptr;
    QUrl m_source;
    bool m_playing = false;
};
