#include "transfers/TUMPDownloader.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "transfers/IniFile.h"
#include "transfers/SegmentedDownloader.h"
#include "transfers/TransferTexts.h"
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
    VTotalDeBytesInt = 0;
}

TUMPDownloader::~TUMPDownloader() = default;

QString TUMPDownloader::ResumeStateFile()
{
    return Platform::environment().workingFolder() + QStringLiteral("DownlodSettings.ini");
}

void TUMPDownloader::DiscardStaleResumeState(const QString &url, const QString &localFile)
{
    const QString ini = ResumeStateFile();
    if (!QFile::exists(localFile))
        QFile::remove(ini);
    if (QFile::exists(ini)) {
        IniFile f(ini);
        f.load();
        if (f.value(Download, QStringLiteral("URL")) != url)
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
    if (DownLoader->isBusy() && now - m_lastCheckpoint >= CheckpointMs && !DownLoader->resourceState().items.isEmpty()) {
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

void TUMPDownloader::StopDownload() { DownLoader->stop(); }

void TUMPDownloader::PauseDownload()
{
    const ResourceState s = DownLoader->resourceState();
    IniFile ini(FileIni);
    ini.load();
    ini.setValue(Download, QStringLiteral("URL"), DownLoader->url());
    ini.setValue(Download, QStringLiteral("LocalFile"), DownLoader->localFile());
    ini.setInteger(State, QStringLiteral("Count"), s.items.size());
    ini.setInteger(State, QStringLiteral("ResourceSize"), s.ResourceSize);
    for (qsizetype i = 0; i < s.items.size(); ++i) {
        const QString section = Item + QString::number(i);
        ini.setInteger(section, QStringLiteral("ResourcePos"), s.items[i].ResourcePos);
        ini.setInteger(section, QStringLiteral("BytesToProceed"), s.items[i].BytesToProceed);
        ini.setInteger(section, QStringLiteral("BytesProceed"), s.items[i].BytesProceed);
    }
    ini.save();
}

void TUMPDownloader::ResumeDownload()
{
    DownLoader->clearSegments();
    IniFile ini(FileIni);
    if (!ini.load())
        return;
    DownLoader->setUrl(ini.value(Download, QStringLiteral("URL"), DownLoader->url()));
    DownLoader->setLocalFile(ini.value(Download, QStringLiteral("LocalFile"), DownLoader->localFile()));
    // A damaged file must not make the loop run for ever.
    const qint64 n = std::clamp<qint64>(ini.integer(State, QStringLiteral("Count"), 0), 0, 4096);
    DownLoader->setResourceSize(ini.integer(State, QStringLiteral("ResourceSize"), 0));
    for (qint64 i = 0; i < n; ++i) {
        const QString section = Item + QString::number(i);
        ResourceStateItem item;
        item.ResourcePos = ini.integer(section, QStringLiteral("ResourcePos"), 0);
        item.BytesToProceed = ini.integer(section, QStringLiteral("BytesToProceed"), 0);
        item.BytesProceed = ini.integer(section, QStringLiteral("BytesProceed"), 0);
        DownLoader->appendSegment(item);
    }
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

ProcessStatus TUMPDownloader::GetUltimoStatus() const { return DownLoader->lastStatus(); }
QString TUMPDownloader::GetUltimoErro() const { return DownLoader->lastError(); }
