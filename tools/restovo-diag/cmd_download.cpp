/*
 * Runs one download inside a Qt event loop. The timer and the downloader's finish callback both
 * lead to the poll lambda, which prints progress and, on completion or failure, stops the
 * download, sets the exit code and quits the loop. Missing arguments return 2 before any of this
 * starts.
 */
#include "DiagCommand.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TUMPDownloader.h"
#include "transfers/TransferTexts.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <functional>

// The firmware download without its screen: the same downloader and the same
// resume-state file, so a download stopped here (or killed) continues when
// the command is run again.
static DiagCommand downloadCommand("download",
    "URL ARQUIVO  download segmentado e retomável (estado em DownlodSettings.ini da pasta de trabalho)",
    [](const QStringList &args) {
        if (args.size() < 2) {
            diagPrint(QStringLiteral("uso: restovo-diag download URL ARQUIVO"));
            return 2;
        }
        Http::globalInit();
        const QString url = args[0];
        const QString file = QFileInfo(args[1]).absoluteFilePath();
        // As the program does at start: the resume state lives there.
        QDir().mkpath(Platform::environment().workingFolder());
        // Comes before d is created and given its download, so state dropped here is gone by the
        // time the download is set up.
        TUMPDownloader::DiscardStaleResumeState(url, file);
        diagPrint(QStringLiteral("estado: %1").arg(TUMPDownloader::ResumeStateFile()));
        TUMPDownloader d;
        d.SetDownload(url, file);
        QTimer timer;
        int rc = 1;
        // A poll queued by OnFinished can still be waiting when a timer tick has already ended the
        // run; this flag keeps the result from being reported twice.
        bool finished = false;
        // Lets the first poll print even at tick 0, since 0 - (-1000) reaches the 1000 needed.
        qint64 lastPrint = -1000;
        const std::function<void()> poll = [&] {
            if (finished)
                return;
            if (d.GetStatusDownload()) {
                d.StopDownload(timer);
                d.SetTotalDeBytes();
                diagPrint(QStringLiteral("concluído: %1 (%2)").arg(file, d.GetTotalDeBytesStr()));
                rc = 0;
                finished = true;
                QCoreApplication::quit();
                return;
            }
            // The total may still be unknown in the first polls, so it is asked for again while it
            // is 0.
            if (d.GetTotalDeBytesInt() == 0)
                d.SetTotalDeBytes();
            const ProcessStatus status = d.GetUltimoStatus();
            const qint64 now = Platform::clock().tickCount();
            // Progress is held to about one line a second, but a failure prints its last figures
            // at once.
            if (now - lastPrint >= 1000 || status == psFailed || status == psErrors) {
                lastPrint = now;
                diagPrint(QStringLiteral("%1% bytes=%2 total=%3  %4 de %5  velocidade %6  decorrido %7  restante %8")
                              .arg(TransferTexts::PercentDone(d.GetTotalDeBytesInt(), d.GetBytesProcessadosInt()))
                              .arg(d.GetBytesProcessadosInt())
                              .arg(d.GetTotalDeBytesInt())
                              .arg(d.GetBytesProcessadorStr(), d.GetTotalDeBytesStr(), d.GetVelocidadeDeDownload(),
                                  d.GetTempoDeDownload(), d.GetTempoEstimado()));
            }
            if (status == psFailed || status == psErrors) {
                d.StopDownload(timer);
                diagPrint(QStringLiteral("falhou: %1 (o estado foi guardado; rode de novo para continuar)")
                              .arg(d.GetUltimoErro()));
                rc = 1;
                finished = true;
                QCoreApplication::quit();
            }
        };
        QObject::connect(&timer, &QTimer::timeout, poll);
        // The end is noticed at once, not at the next tick of the timer.
        d.DownLoader->OnFinished = [&] { QMetaObject::invokeMethod(&timer, poll, Qt::QueuedConnection); };
        // Started only after both callbacks are wired, so an early finish isn't missed. The queued
        // call runs poll from the event loop, which means quit() can't come before exec(). The
        // lambdas hold references to these locals, which stay alive until exec() returns.
        d.StarDownload(timer);
        QCoreApplication::exec();
        return rc;
    });
