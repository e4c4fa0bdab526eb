/*
 * Keeps a waiting screen open while TProcessMd5 checks FileName against Md5. A start timer delays
 * the check after showing; one callback then stores the outcome in the service and the other sets
 * Processado and closes the screen. Tickclose looks at the same flag at intervals. FileName and
 * Md5 must be set before the start timer fires.
 */
#include "transfers/TFormCheckMd5FromUrl.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "widgets/WaitSpinner.h"
#include "state/RepairRun.h"
#include "transfers/TProcessMd5.h"
#include <QLabel>

TFormCheckMd5FromUrl::TFormCheckMd5FromUrl(RepairRun *service, QWidget *parent)
    : ModalScreen(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormCheckMd5FromUrl"));
    setStyleSheet(QStringLiteral("TFormCheckMd5FromUrl { background: white; }"));
    Animacao = new WaitSpinner(this);
    Animacao->setGeometry((977 - 160) / 2, 90, 160, 160);
    Label1 = new QLabel(QStringLiteral("Aguarde, estamos verificando a integridade do arquivo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 280, 977, 30);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 18px;"));
    Label2 = new QLabel(QStringLiteral("Este procedimento pode demorar alguns minutos..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(0, 315, 977, 26);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: rgb(196,18,48); font-size: 15px;"));

    iniciatempo.setSingleShot(false);
    Tickclose.setSingleShot(false);
    connect(&iniciatempo, &QTimer::timeout, this, &TFormCheckMd5FromUrl::iniciatempoTimer);
    connect(&Tickclose, &QTimer::timeout, this, &TFormCheckMd5FromUrl::TickcloseTimer);
}

void TFormCheckMd5FromUrl::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // Left true from an earlier showing, the flag would let the first Tickclose tick close the
    // screen before the new check ends.
    Processado = false;
    iniciatempo.start(Platform::clock().timerInterval(1000));
}

void TFormCheckMd5FromUrl::iniciatempoTimer()
{
    iniciatempo.stop();
    new TProcessMd5(
        FileName, Md5, this,
        [this](bool ok) {
            // The service may be null; the check then still runs and the screen still closes, but
            // the outcome is not kept.
            if (m_service)
                m_service->IsMd5FileOk = ok;
        },
        [this] {
            Processado = true;
            TickcloseTimer(); // closes now instead of at the next tick
        });
    Tickclose.start(Platform::clock().timerInterval(1000));
}

void TFormCheckMd5FromUrl::TickcloseTimer()
{
    // Ticks during the check change nothing, and the repeating timer asks again.
    if (!Processado)
        return;
    Tickclose.stop();
    accept();
}
