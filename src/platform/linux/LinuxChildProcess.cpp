#include "platform/linux/LinuxChildProcess.h"
#include <unistd.h>

LinuxChildProcess::LinuxChildProcess() : m_process(this)
{
    connect(&m_process, &QProcess::started, this, &ChildProcess::started);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Q_EMIT failedToStart();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
        [this] { received(Channel::Output, m_process.readAllStandardOutput()); });
    connect(&m_process, &QProcess::readyReadStandardError, this,
        [this] { received(Channel::Error, m_process.readAllStandardError()); });
    connect(&m_process, &QProcess::finished, this, &LinuxChildProcess::ended);
}

LinuxChildProcess::~LinuxChildProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Nobody follows it any more. A killed child ends at once; reaping it
    // here leaves no zombie behind.
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished();
}

void LinuxChildProcess::start(const Request &request)
{
    m_process.setProgram(request.program);
    m_process.setArguments(request.arguments);
    m_process.setWorkingDirectory(request.workingDir);
    m_process.setProcessChannelMode(request.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start(QIODevice::ReadOnly);
}

void LinuxChildProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

bool LinuxChildProcess::running() const
{
    return m_process.state() != QProcess::NotRunning;
}

void LinuxChildProcess::drain()
{
    received(Channel::Output, m_process.readAllStandardOutput());
    if (m_process.processChannelMode() != QProcess::MergedChannels)
        received(Channel::Error, m_process.readAllStandardError());
}

void LinuxChildProcess::ended(int exitCode, QProcess::ExitStatus status)
{
    drain();
    // Killed by a signal: the number the shells report for it.
    Q_EMIT finished(status == QProcess::CrashExit ? 128 + exitCode : exitCode);
}
