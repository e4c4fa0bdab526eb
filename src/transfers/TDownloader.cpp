#include "transfers/TDownloader.h"
#include "platform/BackgroundCall.h"
#include "platform/Http.h"
#include "transfers/TransferTexts.h"
#include "transfers/TransferTimeouts.h"
#include <QFile>
#include <QTemporaryFile>

namespace {
constexpr int ReceiveBuffer = 256 * 1024;
}

TDownloader::TDownloader(QObject *AOwner)
    : QObject(AOwner), ConnectTimeoutMs(TransferTimeouts::ConnectMs), StallTimeoutMs(TransferTimeouts::StallMs),
      LowSpeedBytesPerSecond(TransferTimeouts::lowSpeedBytesPerSecond()),
      LowSpeedWindowMs(TransferTimeouts::lowSpeedWindowMs())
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
    m_error.clear();
    if (Busy()) {
        m_error = QStringLiteral("outra transferência ainda está em andamento");
        return false;
    }
    if (QFile::exists(filename))
        QFile::remove(filename);
    if (QFile::exists(filename)) {
        m_error = QStringLiteral("não foi possível apagar a cópia anterior de %1").arg(filename);
        return false;
    }

    m_begun = false;
    m_lastDone = -1;
    Http::Request r;
    r.url = url;
    r.userAgent = userAgent();
    r.followRedirects = false;
    r.bufferSize = ReceiveBuffer;
    r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
    TransferTimeouts::setLowSpeed(r, LowSpeedBytesPerSecond, LowSpeedWindowMs);
    // Only a 200's body is worth reading.
    r.accept = [](int status, const Http::Response &) { return status == 200; };
    // The counts of the worker's transfer come back to the window thread.
    using Counts = std::pair<qint64, qint64>;
    auto progress =
        BackgroundCall::Coalesced<Counts>::make(this, [this](const Counts &c) { transferred(c.first, c.second); });
    r.progress = [progress](qint64 done, qint64 total) {
        progress->post({done, total});
        return true;
    };
    // On a worker, the body streams into a temporary file beside the target
    // as it arrives (memory stays small for any size); the file itself
    // appears, renamed, only when a 200 answer brought a body and ended well:
    // anything else removes what was written. (Not QSaveFile: its commit
    // forces the data to disk, which alone takes longer than the transfer of
    // a large package on a fast link; a package is checked again after a
    // crash.)
    struct Outcome {
        Http::Response answer;
        bool writeFailed = false;
        qint64 written = 0;
        bool committed = false;
        QString fileError;
    };
    m_streaming = true;
    const Outcome o = BackgroundCall::run([r, filename]() mutable {
        Outcome out;
        QTemporaryFile file(filename + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(true);
        r.onData = [&out, &file](const char *data, qint64 n) {
            if (!file.isOpen() && !file.open()) {
                out.writeFailed = true;
                return false;
            }
            if (file.write(data, n) != n) {
                out.writeFailed = true;
                return false;
            }
            out.written += n;
            return true;
        };
        out.answer = Http::perform(r);
        const bool whole = !out.writeFailed && (out.answer.transportOk || out.answer.refused)
            && out.answer.status == 200 && out.written > 0;
        if (whole && file.flush()) {
            file.setAutoRemove(false);
            out.committed = file.rename(filename);
            if (!out.committed)
                file.remove();
        }
        if (out.writeFailed || (whole && !out.committed))
            out.fileError = file.errorString();
        return out;
    });
    m_streaming = false;
    progress->flush();
    const Http::Response &answer = o.answer;
    if (o.writeFailed) {
        m_error = QStringLiteral("não foi possível gravar %1 (%2)").arg(filename, o.fileError);
        FProgress = 0;
        raiseProgress();
        return false;
    }
    // A refused answer is one that is not a 200: its status tells why.
    if (!answer.transportOk && !answer.refused) {
        // A request that failed or stalled is a failed attempt, even after a
        // 200 status line: the body would be incomplete.
        if (answer.failure == Http::Failure::Stalled)
            m_error = QStringLiteral("nenhum dado recebido do servidor por %1 s").arg((StallTimeoutMs + 999) / 1000);
        else if (answer.failure == Http::Failure::TooSlow)
            m_error = QStringLiteral("o servidor enviou menos de %1 bytes por segundo durante %2 s")
                          .arg(LowSpeedBytesPerSecond)
                          .arg((LowSpeedWindowMs + 999) / 1000);
        else
            m_error = answer.error;
        FProgress = 0;
        raiseProgress();
        return false;
    }
    if (!m_begun)
        workBegin(answer.contentLength > 0 ? answer.contentLength : 0);
    workEnd();
    if (answer.status >= 300 && answer.status < 400) {
        m_error = QStringLiteral("o servidor respondeu %1 e mandou para outro endereço, que não é seguido")
                      .arg(answer.status);
        return false;
    }
    if (answer.status != 200) {
        m_error = QStringLiteral("o servidor respondeu %1").arg(answer.status);
        return false;
    }
    if (o.written == 0) {
        m_error = QStringLiteral("o servidor respondeu sem conteúdo");
        return false;
    }
    if (!o.committed) {
        m_error = QStringLiteral("não foi possível gravar %1 (%2)").arg(filename, o.fileError);
        return false;
    }
    return true;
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
