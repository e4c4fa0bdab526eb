/*
 * Collects the unpacked package's files by kind, sends them to the device with one adb command
 * each, then reboots it and moves to the success screen. Showing the screen starts everything
 * through a one-shot timer. Each command is written to the same batch file and waited for, so the
 * transfers are strictly sequential. SetServices must supply rv before the screen is shown,
 * because both collecting and executing use it unchecked.
 */
#include "customization/TCustomTransferFiles.h"
#include "customization/AdbCommandLine.h"
#include "customization/CustomFileSearch.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "state/TrvUtils.h"
#include "widgets/ScreenWidgets.h"
#include "widgets/WaitSpinner.h"
#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <algorithm>

TCustomTransferFiles::TCustomTransferFiles(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomTransferFiles"));
    setFixedSize(977, 469);
    auto *espera = new WaitSpinner(this);
    espera->setGeometry((977 - 160) / 2, 40, 160, 160);
    const QString labelStyle = QStringLiteral("color: rgb(66,64,65); font-size: 15px;");
    progressoGeral = MakeScreenLabel(this, "progressoGeral",
        QStringLiteral("Progresso Geral: Descompactando e verificando firmware"), QRect(190, 240, 597, 24), labelStyle);
    AbProgress = new QProgressBar(this);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(190, 270, 597, 22);
    AbProgressItem = new QProgressBar(this);
    AbProgressItem->setObjectName(QStringLiteral("AbProgressItem"));
    AbProgressItem->setGeometry(190, 320, 597, 22);
    inicio.setSingleShot(true);
    connect(&inicio, &QTimer::timeout, this, [this] { inicioTimer(); });
    // Connected to the bar rather than emitted by the transfer loop, so resets to zero are
    // reported too; an unchanged value emits nothing.
    connect(AbProgressItem, &QProgressBar::valueChanged, this, &TCustomTransferFiles::ItemProgress);
}

void TCustomTransferFiles::SetServices(const CustomizationServices &s, QWidget *sucesso)
{
    m_s = s;
    m_sucesso = sucesso;
}

void TCustomTransferFiles::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not start a second transfer.
    if (e->spontaneous())
        return;
    AbProgress->setValue(0);
    AbProgressItem->setValue(0);
    // The delay lets showEvent return to the event loop before the transfer begins, as that work
    // holds up this thread.
    inicio.start(Platform::clock().timerInterval(500));
}

void TCustomTransferFiles::inicioTimer()
{
    inicio.stop();
    Coletar();
    Transferir();
}

void TCustomTransferFiles::Coletar()
{
    const CustomFileSearch::Lists l = CustomFileSearch::collect(m_s.rv->Servico.ItemIsoPlace);
    aImages = l.aImages;
    aApk = l.aApk;
    aVideos = l.aVideos;
    aMusic = l.aMusic;
}

void TCustomTransferFiles::Transferir()
{
    // 1.
    AbProgress->setRange(0, 4);
    // The bar moves on as each later kind begins: 0 for pictures, 1 for videos, 2 for music and 3
    // for apps.
    AbProgress->setValue(0);
    // 2.
    if (!aImages.isEmpty())
        progressoGeral->setText(QStringLiteral("Aguarde... transferindo Imagens para o dispositivo"));
    TransferirLista(aImages, QStringLiteral("/sdcard/Pictures"), false);
    // 3.
    AbProgress->setValue(AbProgress->value() + 1);
    progressoGeral->setText(QStringLiteral("Aguarde... transferindo Vídeos para o dispositivo"));
    TransferirLista(aVideos, QStringLiteral("/sdcard/Movies"), false);
    // 4.
    AbProgress->setValue(AbProgress->value() + 1);
    progressoGeral->setText(QStringLiteral("Aguarde... transferindo Músicas para o dispositivo"));
    TransferirLista(aMusic, QStringLiteral("/sdcard/Music"), false);
    // 5.
    AbProgress->setValue(AbProgress->value() + 1);
    progressoGeral->setText(QStringLiteral("Aguarde... instalando apks no dispositivo"));
    // The destination is empty because install takes only the file's path.
    TransferirLista(aApk, QString(), true);
    // 6.
    Executar(AdbCommandLine::reboot());
    // 7.
    if (m_s.exibir)
        m_s.exibir(this, m_sucesso);
}

void TCustomTransferFiles::TransferirLista(const QStringList &files, const QString &destino, bool apk)
{
    if (files.isEmpty())
        return;
    // Counts from zero: three files give the range 0 to 2, and the value goes 1, 2, 2. A single
    // file gives 0 to 0, which Qt draws as a busy bar.
    AbProgressItem->setRange(0, static_cast<int>(files.size()) - 1);
    AbProgressItem->setValue(0);
    for (const QString &file : files) {
        // Either call gives nullopt for a name that can't be put on one line; that file is logged
        // and skipped, and the rest still go.
        const auto comando = apk ? AdbCommandLine::install(file) : AdbCommandLine::push(file, destino);
        if (comando)
            Executar(*comando);
        else
            qWarning().noquote() << "adb: arquivo não transferido (nome com quebra de linha):" << file;
        // The bar stops at its maximum after the last file.
        AbProgressItem->setValue(std::min(AbProgressItem->value() + 1, AbProgressItem->maximum()));
    }
}

void TCustomTransferFiles::Executar(const QString &comando)
{
    TrvUtils &u = *m_s.rv;
    const QString bat = u.Instalacao.ExecPath + QStringLiteral("adbtransfer.bat");
    TrvUtils::CriaBatNoSlash(bat, comando);
    // Waiting matters because the next command reuses this batch file's name.
    const quint32 code = u.ExecuteAndWait(QStringLiteral("adbtransfer.bat"), QString(), u.Instalacao.ExecPath, true);
    // The flow goes on whatever adb says; support finds the failures here.
    if (code != 0)
        qWarning().noquote() << "adb: comando falhou (código" << code << "):" << comando;
}
