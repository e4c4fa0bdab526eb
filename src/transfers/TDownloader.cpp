#include "transfers/TDownloader.h"
#include "platform/BackgroundCall.h"
#include "platform/Http.h"
#include "transfers/TransferTexts.h"
#include "transfers/TransferTimeouts.h"
#include <QFile>
#include <QSaveFile>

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

    m_begun = false;
    m_lastDone = -1;
    Http::Request r;
    r.url = url;
    r.userAgent = userAgent();
    r.followRedirects = false;
    r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
    // The transfer and the write run on a worker; the counts come back here.
    using Counts = std::pair<qint64, qint64>;
    auto progress = BackgroundCall::Coalesced<Counts>::make(this, [this](const Counts &c) { transferred(c.first, c.second); });
    r.progress = [progress](qint64 done, qint64 total) {
        progress->post({done, total});
        return true;
    };
    struct Outcome {
        Http::Response answer;
        bool written = false;
    };
    const Outcome o = BackgroundCall::run([r, filename] {
        Outcome out;
        out.answer = Http::perform(r);
        if (!out.answer.transportOk || out.answer.status != 200 || out.answer.body.isEmpty())
            return out;
        QSaveFile file(filename);
        out.written = file.open(QIODevice::WriteOnly) && file.write(out.answer.body) == out.answer.body.size() && file.commit();
        return out;
    });
    progress->flush();
    const Http::Response &answer = o.answer;
    if (!answer.transportOk) {
        // A request that failed or stalled is a failed attempt, even after a
        // 200 status line: the body would be incomplete.
        FProgress = 0;
        raiseProgress();
        return false;
    }
    if (!m_begun)
        workBegin(answer.contentLength > 0 ? answer.contentLength : 0);
    workEnd();
    return o.written;
}

void TDownloader::transferred(qint64 done, qint64 total)
{
    if (!m_begun && (total > 0 || done > 0)) {
        m_begun = true;
        workBegin(total);
    }
    if (m_begun && done != m_lastDone) {
        m_lastDone = done;
        work(done);
    }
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

void TDownloader::raiseProgress()
{
    if (OnProgress)
        OnProgress(this);
}
