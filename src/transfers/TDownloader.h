#pragma once
#include <QObject>
#include <QString>
#include <functional>

// Fetches a file (tool package, picture, update package) in one HTTP
// request: the body streams to disk as it arrives, into a temporary file
// beside the target, so memory stays small for any size, and the file appears only for a 200
// answer with a non-empty body that arrived whole. One retry; redirects count
// as a failure. Progress goes to OnProgress as a percentage and status texts.
// The transfer runs on a worker; Download waits in a local event loop, so
// the window stays painted, and OnProgress runs on the window thread.
class TDownloader : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(TDownloader *)>;

    explicit TDownloader(QObject *AOwner = nullptr);
    ~TDownloader() override;

    // True when the file was written. Never throws.
    bool Download(const QString &url, const QString &filename);
    // A streamed transfer is running.
    bool Busy() const { return m_streaming; }

    qint64 Progress() const { return FProgress; }
    // Why the last attempt wrote nothing, in pt-BR (empty after a success).
    QString UltimoErro() const { return m_error; }
    QString Status() const { return FStatus; }
    QString TamanhoArquivoBaixando() const { return FTamanhoArquivoBaixando; }

    Event OnError; // once, when both attempts failed
    Event OnProgress; // at every progress change

    // Waits of one attempt (program time); the defaults are TransferTimeouts'.
    int ConnectTimeoutMs;
    int StallTimeoutMs;
    // Lowest speed of an attempt: fewer bytes than this per second on
    // average over the window (program time) ends it. From restovo.ini
    // (TransferTimeouts); 0 bytes per second: no such rule.
    qint64 LowSpeedBytesPerSecond;
    int LowSpeedWindowMs;

    static QString userAgent();

private:
    bool attempt(const QString &url, const QString &filename);
    void workBegin(qint64 length);
    void work(qint64 done);
    void workEnd();
    void raiseProgress();
    // Window thread: the counts the worker's transfer reached.
    void transferred(qint64 done, qint64 total);

    qint64 FProgress = 0;
    qint64 WorkCountMax = 0;
    QString FFileName;
    QString FStatus;
    QString FTamanhoArquivoBaixando;
    bool m_streaming = false;
    bool m_begun = false;
    qint64 m_lastDone = -1;
    QString m_error;
};
