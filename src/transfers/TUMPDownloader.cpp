#include "transfers/TUMPDownloader.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "transfers/IniFile.h"
#include "transfers/SegmentPlan.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TransferTexts.h"
#include "transfers/TransferTimeouts.h"
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace {
const QString Download = QStringLiteral("Download");
const QString State = QStringLiteral("ResourceState");
const QString Item = QStringLiteral("ResourceStateItem");
} // namespace

TUMPDownloader::TUMPDownloader() : DownLoader(std::make_unique<SegmentedDownloader>()), FileIni(ResumeStateFile())
{
    DownLoader->ThreadCount = 10;
    DownLoader->TryCount = 5;
    DownLoader->Port = 0;
    DownLoader->UserName.clear();
    DownLoader->Password.clear();
    DownLoader->NoProgressLimitMs = TransferTimeouts::noProgressLimitMs();
    DownLoader->LowSpeedBytesPerSecond = TransferTimeouts::lowSpeedBytesPerSecond();
    DownLoader->LowSpeedWindowMs = TransferTimeouts::lowSpeedWindowMs();
    VTotalDeBytesInt = 0;
}

TUMPDownloader::~TUMPDownloader() = default;

QString TUMPDownloader::ResumeStateFile()
{
    return Platform::environment().workingFolder() + QStringLiteral("DownlodSettings.ini");
}

namespace {
// Two names of one local file (the state may hold it as written on another
// run: relative, or with other separators).
bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// A state belongs to a request when its URL and its local file are the
// request's (a state without a local file takes the request's, as a reader
// of the file's first form did).
bool stateFits(const IniFile &ini, const QString &url, const QString &localFile)
{
    if (ini.value(Download, QStringLiteral("URL")) != url)
        return false;
    const QString saved = ini.value(Download, QStringLiteral("LocalFile"));
    return saved.isEmpty() || sameFile(saved, localFile);
}
} // namespace

void TUMPDownloader::DiscardStaleResumeState(const QString &url, const QString &localFile)
{
    const QString ini = ResumeStateFile();
    if (!QFile::exists(localFile))
        QFile::remove(ini);
    if (QFile::exists(ini)) {
        IniFile f(ini);
        f.load();
        if (!stateFits(f, url, localFile))
            QFile::remove(ini);
    }
}

void TUMPDownloader::SetDownload(const QString &Url, const QString &ArquivoLocal)
{
    DownLoader->setUrl(Url);
    DownLoader->setLocalFile(ArquivoLocal);
}

void TUMPDownloader::StarDownload(QTimer &Timer)
{
    if (QFile::exists(FileIni))
        ResumeDownload();
    DownLoader->start();
    m_lastCheckpoint = Platform::clock().tickCount();
    Timer.setInterval(Platform::clock().timerInterval(200));
    Timer.start();
}

bool TUMPDownloader::GetStatusDownload()
{
    if (DownLoader->lastStatus() == psSuccess) {
        DownLoader->stop();
        DownLoader->wait();
        DownLoader->clearSegments();
        QFile::remove(FileIni);
        return true;
    }
    VBytesProcessadosInt = DownLoader->bytesDone();
    VBytesProcessadosStr = TransferTexts::SizeText(VBytesProcessadosInt);
    VTempoDeDownload = TransferTexts::DurationText(DownLoader->elapsedSeconds());
    VTempoEstimado = TransferTexts::DurationText(DownLoader->remainingSeconds());
    VVelocidadeDeDownload = TransferTexts::SpeedText(DownLoader->speed());

    const qint64 now = Platform::clock().tickCount();
    if (DownLoader->isBusy() && now - m_lastCheckpoint >= CheckpointMs
        && !DownLoader->resourceState().items.isEmpty()) {
        m_lastCheckpoint = now;
        PauseDownload();
    }
    return false;
}

void TUMPDownloader::StopDownload(QTimer &Timer)
{
    Timer.stop();
    DownLoader->stop();
    const ProcessStatus status = DownLoader->lastStatus();
    if (status == psSuccess) {
        DownLoader->wait();
        DownLoader->clearSegments();
        QFile::remove(FileIni);
    } else if (status != psUnknown) {
        PauseDownload();
    }
}

void TUMPDownloader::StopDownload()
{
    DownLoader->stop();
}

void TUMPDownloader::PauseDownload()
{
    const ResourceState s = DownLoader->resourceState();
    IniFile ini(FileIni);
    ini.load();
    ini.setValue(Download, QStringLiteral("URL"), DownLoader->url());
    ini.setValue(Download, QStringLiteral("LocalFile"), DownLoader->localFile());
    ini.setInteger(State, QStringLiteral("Count"), s.items.size());
    ini.setInteger(State, QStringLiteral("ResourceSize"), s.ResourceSize);
    // Keys added after the file's first form; older readers skip them.
    ini.setValue(State, QStringLiteral("ETag"), s.ETag);
    ini.setValue(State, QStringLiteral("LastModified"), s.LastModified);
    for (qsizetype i = 0; i < s.items.size(); ++i) {
        const QString section = Item + QString::number(i);
        ini.setInteger(section, QStringLiteral("ResourcePos"), s.items[i].ResourcePos);
        ini.setInteger(section, QStringLiteral("BytesToProceed"), s.items[i].BytesToProceed);
        ini.setInteger(section, QStringLiteral("BytesProceed"), s.items[i].BytesProceed);
    }
    // The working folder may not exist yet (a first run of a tool).
    QDir().mkpath(QFileInfo(FileIni).absolutePath());
    ini.save();
}

void TUMPDownloader::ResumeDownload()
{
    DownLoader->clearSegments();
    DownLoader->setResourceSize(0);
    IniFile ini(FileIni);
    if (!ini.load())
        return;
    // A state for another URL or another local file must never redirect this
    // download: it is only taken when both are the request's (or when no
    // request was set, to read a state as it is).
    const bool requested = !DownLoader->url().isEmpty() || !DownLoader->localFile().isEmpty();
    if (requested && !stateFits(ini, DownLoader->url(), DownLoader->localFile()))
        return;
    // A count no download of ours writes (a damaged or planted file) is not
    // obeyed: the download starts over, on its own segments.
    const qint64 n = ini.integer(State, QStringLiteral("Count"), 0);
    if (n < 0 || n > SegmentPlan::MaxSegments) {
        qWarning().noquote() << "estado de retomada descartado: número de segmentos" << n;
        return;
    }
    DownLoader->setUrl(ini.value(Download, QStringLiteral("URL"), DownLoader->url()));
    DownLoader->setLocalFile(ini.value(Download, QStringLiteral("LocalFile"), DownLoader->localFile()));
    DownLoader->setResourceSize(ini.integer(State, QStringLiteral("ResourceSize"), 0));
    for (qint64 i = 0; i < n; ++i) {
        const QString section = Item + QString::number(i);
        ResourceStateItem item;
        item.ResourcePos = ini.integer(section, QStringLiteral("ResourcePos"), 0);
        item.BytesToProceed = ini.integer(section, QStringLiteral("BytesToProceed"), 0);
        item.BytesProceed = ini.integer(section, QStringLiteral("BytesProceed"), 0);
        DownLoader->appendSegment(item);
    }
    DownLoader->setValidator(
        ini.value(State, QStringLiteral("ETag")), ini.value(State, QStringLiteral("LastModified")));
}

void TUMPDownloader::ResumeDownloadFromPause()
{
    if (DownLoader->isBusy())
        return;
    ResumeDownload();
    DownLoader->start();
    m_lastCheckpoint = Platform::clock().tickCount();
}

void TUMPDownloader::SetTotalDeBytes()
{
    VTotalDeBytesInt = DownLoader->resourceSize();
    VTotalDeBytesStr = TransferTexts::SizeText(VTotalDeBytesInt);
}

ProcessStatus TUMPDownloader::GetUltimoStatus() const
{
    return DownLoader->lastStatus();
}
QString TUMPDownloader::GetUltimoErro() const
{
    return DownLoader->lastError();
}
