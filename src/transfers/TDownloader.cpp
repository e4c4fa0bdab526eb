#include "transfers/TDownloader.h"
#include "platform/Http.h"
#include "transfers/TransferTexts.h"
#include "transfers/TransferTimeouts.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

namespace {
constexpr int ReceiveBuffer = 256 * 1024;
}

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

    bool begun = false;
    qint64 lastDone = -1;
    // The body streams into a temporary file beside the target as it
    // arrives (memory stays small for any size); the file itself appears,
    // renamed, only when a 200 answer brought a body and ended well: anything
    // else removes what was written. (Not QSaveFile: its commit forces the
    // data to disk, which alone takes longer than the transfer of a large
    // package on a fast link; a package is checked again after a crash.)
    QTemporaryFile out(filename + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    bool writeFailed = false;
    qint64 written = 0;
    Http::Request r;
    r.url = url;
    r.userAgent = userAgent();
    r.followRedirects = false;
    r.bufferSize = ReceiveBuffer;
    r.connectTimeoutMs = TransferTimeouts::realMs(ConnectTimeoutMs);
    r.stallTimeoutMs = TransferTimeouts::realMs(StallTimeoutMs);
    // Only a 200's body is worth reading.
    r.accept = [](int status, const Http::Response &) { return status == 200; };
    r.onData = [&](const char *data, qint64 n) {
        if (!out.isOpen() && !out.open()) {
            writeFailed = true;
            return false;
        }
        if (out.write(data, n) != n) {
            writeFailed = true;
            return false;
        }
        written += n;
        return true;
    };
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
    m_streaming = true;
    const Http::Response answer = Http::perform(r);
    m_streaming = false;
    if (writeFailed) {
        m_error = QStringLiteral("não foi possível gravar %1 (%2)").arg(filename, out.errorString());
        FProgress = 0;
        raiseProgress();
        return false;
    }
    // A refused answer is one that is not a 200: its status tells why.
    if (!answer.transportOk && !answer.refused) {
        // A request that failed or stalled is a failed attempt, even after a
        // 200 status line: the body would be incomplete.
        m_error = answer.failure == Http::Failure::Stalled
            ? QStringLiteral("nenhum dado recebido do servidor por %1 s").arg((StallTimeoutMs + 999) / 1000)
            : answer.error;
        FProgress = 0;
        raiseProgress();
        return false;
    }
    if (!begun)
        workBegin(answer.contentLength > 0 ? answer.contentLength : 0);
    workEnd();
    if (answer.status >= 300 && answer.status < 400) {
        m_error = QStringLiteral("o servidor respondeu %1 e mandou para outro endereço, que não é seguido").arg(answer.status);
        return false;
    }
    if (answer.status != 200) {
        m_error = QStringLiteral("o servidor respondeu %1").arg(answer.status);
        return false;
    }
    if (written == 0) {
        m_error = QStringLiteral("o servidor respondeu sem conteúdo");
        return false;
    }
    if (!out.flush()) {
        m_error = QStringLiteral("não foi possível gravar %1 (%2)").arg(filename, out.errorString());
        return false;
    }
    out.setAutoRemove(false);
    if (!out.rename(filename)) {
        m_error = QStringLiteral("não foi possível gravar %1 (%2)").arg(filename, out.errorString());
        out.remove();
        return false;
    }
    return true;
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
