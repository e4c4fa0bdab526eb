#include "platform/windows/WindowsChildProcess.h"
#include "platform/windows/WinApi.h"

WindowsChildProcess::WindowsChildProcess() : m_process(this)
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
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus) { ended(exitCode); });
}

WindowsChildProcess::~WindowsChildProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Nobody follows it any more: it is ended, and waited for so no handle stays behind.
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished();
}

void WindowsChildProcess::start(const Request &request)
{
    m_process.setProgram(request.program);
    m_process.setArguments(request.arguments);
    m_process.setWorkingDirectory(request.workingDir);
    m_process.setProcessChannelMode(request.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
    m_process.start(QIODevice::ReadOnly);
}

void WindowsChildProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

bool WindowsChildProcess::running() const
{
    return m_process.state() != QProcess::NotRunning;
}

void WindowsChildProcess::drain()
{
    received(Channel::Output, m_process.readAllStandardOutput());
    if (m_process.processChannelMode() != QProcess::MergedChannels)
        received(Channel::Error, m_process.readAllStandardError());
}

void WindowsChildProcess::ended(int exitCode)
{
    drain();
    // A program ended from outside reports the code it was ended with, as
    // Windows gives it.
    Q_EMIT finished(exitCode);
}
