/*
 * Passes the signals of one QProcess on as those of ChildProcess. start() sets up the process,
 * lets the system's backend adjust it through prepare() and launches it. Output is forwarded as it
 * arrives, and ended() forwards what is left before it reports the exit code.
 */
#include "platform/QtChildProcess.h"

QtChildProcess::QtChildProcess() : m_process(this)
{
    connect(&m_process, &QProcess::started, this, &ChildProcess::started);
    // Only a failed start is passed on, because QProcess sends no finished() for it. A crash is
    // followed by finished() and is reported there.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Q_EMIT failedToStart();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
        [this] { received(Channel::Output, m_process.readAllStandardOutput()); });
    connect(&m_process, &QProcess::readyReadStandardError, this,
        [this] { received(Channel::Error, m_process.readAllStandardError()); });
    connect(&m_process, &QProcess::finished, this, &QtChildProcess::ended);
}

QtChildProcess::~QtChildProcess()
{
    // The derived part is already gone here, so ended() must not run: it would call the pure
    // virtual reportedExitCode(). That is why the signals are disconnected before the kill and the
    // wait.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Nobody follows it any more. A killed child ends at once; waiting for
    // it here leaves nothing of it behind.
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished();
}

void QtChildProcess::start(const Request &request)
{
    m_process.setProgram(request.program);
    m_process.setArguments(request.arguments);
    m_process.setWorkingDirectory(request.workingDir);
    m_process.setProcessChannelMode(request.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // Comes after the common settings, so a backend can still change them.
    prepare(m_process);
    m_process.start(QIODevice::ReadOnly);
}

void QtChildProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

bool QtChildProcess::running() const
{
    return m_process.state() != QProcess::NotRunning;
}

void QtChildProcess::drain()
{
    received(Channel::Output, m_process.readAllStandardOutput());
    // With merged channels the error text has already come through standard output.
    if (m_process.processChannelMode() != QProcess::MergedChannels)
        received(Channel::Error, m_process.readAllStandardError());
}

void QtChildProcess::ended(int exitCode, QProcess::ExitStatus status)
{
    // Whoever handles finished() can count on having received all the output.
    drain();
    Q_EMIT finished(reportedExitCode(exitCode, status));
}
