#pragma once
#include "transfers/ResourceState.h"
#include <QString>
#include <memory>

class QTimer;
class SegmentedDownloader;

// Owner of one segmented download for the firmware download screen: the
// component's settings, the resume-state file "DownlodSettings.ini" in the
// working folder, and the texts the screen shows (sizes, times, speed).
// Polled by the screen's timer; raises no events.
//
// While a transfer runs, the resume state is also written every few seconds,
// so a program that is killed or loses power continues where it was.
class TUMPDownloader {
public:
    TUMPDownloader();
    ~TUMPDownloader();

    void SetDownload(const QString &Url, const QString &ArquivoLocal);
    // Reloads a saved state when there is one, starts in the background and
    // runs `Timer` every 200 ms.
    void StarDownload(QTimer &Timer);
    // True once the download is complete (and the state file is gone);
    // otherwise refreshes bytes done and the texts.
    bool GetStatusDownload();
    // Stops the timer and the transfer; keeps the state unless complete.
    void StopDownload(QTimer &Timer);
    // Stops the transfer and nothing else.
    void StopDownload();
    // Writes the resume state from the component's current values.
    void PauseDownload();
    // Reloads URL, local file, size and segments from the state file.
    void ResumeDownload();
    // Nothing while the transfer is still running; else reload and start.
    void ResumeDownloadFromPause();
    void SetTotalDeBytes();

    qint64 GetTotalDeBytesInt() const { return VTotalDeBytesInt; }
    QString GetTotalDeBytesStr() const { return VTotalDeBytesStr; }
    qint64 GetBytesProcessadosInt() const { return VBytesProcessadosInt; }
    QString GetBytesProcessadorStr() const { return VBytesProcessadosStr; }
    QString GetTempoDeDownload() const { return VTempoDeDownload; }
    QString GetTempoEstimado() const { return VTempoEstimado; }
    QString GetVelocidadeDeDownload() const { return VVelocidadeDeDownload; }
    ProcessStatus GetUltimoStatus() const;
    QString GetUltimoErro() const;

    // The resume-state file: working folder + "DownlodSettings.ini".
    static QString ResumeStateFile();
    // The state file is only for `url` while `localFile` exists: a state for a
    // missing file or another URL is deleted (errors ignored).
    static void DiscardStaleResumeState(const QString &url, const QString &localFile);
    // Program time between two saves of the state while downloading.
    static constexpr int CheckpointMs = 2000;

    std::unique_ptr<SegmentedDownloader> DownLoader;
    QString FileIni;

private:
    qint64 VTotalDeBytesInt = 0;
    QString VTotalDeBytesStr;
    qint64 VBytesProcessadosInt = 0;
    QString VBytesProcessadosStr;
    QString VTempoDeDownload;
    QString VTempoEstimado;
    QString VVelocidadeDeDownload;
    qint64 m_lastCheckpoint = 0;
};
