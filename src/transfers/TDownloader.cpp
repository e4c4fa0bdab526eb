#include "transfers/TDownloader.h"
#include "platform/Http.h"
#include "transfers/TransferTexts.h"
#include "transfers/TransferTimeouts.h"
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThread>

TDownloader::TDownloader(QObject *AOwner)
    : QObject(AOwner), ConnectTimeoutMs(TransferTimeouts::ConnectMs), StallTimeoutMs(TransferTimeouts::StallMs)
{
}

TDownloader::~TDownloader() = default;

QString TDownloader::userAgent()
{
    return QStringLiteral("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)");
}

bool TDownloader::Download(const QString &url, const QString &filename)
{
    if (attempt(url, filename) || attempt(url, filename))
        return true;
    if (OnError)
        OnError(this);
    return false;
}

bool TDownloader::attempt(const QString &url, const QString &filename)
{
    FFileName = filename;
    if (Busy())
        return false;
    if (QFile::exists(filename))
        QFile::remove(filename);
    if (QFile::exists(filename))
        return false;

    bool begun = false;
    qint64 lastDone = -1;
    Http::Request r;
    r.url = url;
    r.userAgent = userAgent();
    r.followRedirects = false;
    r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
    r.progress = [this, &begun, &lastDone](qint64 done, qint64 total) {
        if (!begun && (total > 0 || done > 0)) {
            begun = true;
            workBegin(total);
        }
        if (begun && done != lastDone) {
            lastDone = done;
            work(done);
        } else {
            pumpEvents();
        }
        return true;
    };
    const Http::Response answer = Http::perform(r);
    if (!answer.transportOk) {
        // A request that failed or stalled is a failed attempt, even after a
        // 200 status line: the body would be incomplete.
        FProgress = 0;
        raiseProgress();
        return false;
    }
    if (!begun)
        workBegin(answer.contentLength > 0 ? answer.contentLength : 0);
    workEnd();
    if (answer.status != 200 || answer.body.isEmpty())
        return false;
    QSaveFile out(filename);
    if (!out.open(QIODevice::WriteOnly) || out.write(answer.body) != answer.body.size())
        return false;
    return out.commit();
}

void TDownloader::workBegin(qint64 length)
{
    FProgress = 0;
    WorkCountMax = std::max<qint64>(0, length);
    FStatus = QStringLiteral("Baixando ") + FFileName;
    raiseProgress();
}

void TDownloader::work(qint64 done)
{
    FProgress = WorkCountMax == 0 ? 0 : static_cast<qint64>(static_cast<double>(done) / WorkCountMax * 100);
    FStatus = QStringLiteral("Baixando %1 %2kb de %3kb")
                  .arg(FFileName)
                  .arg(TransferTexts::KbCount(done))
                  .arg(TransferTexts::KbCount(WorkCountMax));
    FTamanhoArquivoBaixando = QString::number(TransferTexts::KbCount(WorkCountMax)) + QStringLiteral("Kb");
    raiseProgress();
}

void TDownloader::workEnd()
{
    FProgress = 100;
    FStatus = QStringLiteral("Download concluído: ") + FFileName;
    raiseProgress();
}

void TDownloader::pumpEvents()
{
    // The transfer blocks the window thread: keep the window painting.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

void TDownloader::raiseProgress()
{
    pumpEvents();
    if (OnProgress)
        OnProgress(this);
}
