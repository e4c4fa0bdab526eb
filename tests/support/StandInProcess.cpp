/*
 * Runs standin.sh through bash: start() launches it and waits for the word "pronto", and stop()
 * runs the same script again with "stop". Both runs take their settings from environment(), so the
 * second one gets the same state folder and port as the first.
 */
#include "StandInProcess.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>

StandInProcess::StandInProcess(QString home, QString stateDir)
    : m_home(std::move(home)), m_stateDir(std::move(stateDir))
{
}

StandInProcess::~StandInProcess()
{
    stop();
}

QString StandInProcess::sourceDir()
{
    const QString s = qEnvironmentVariable("RESTOVO_SOURCE_DIR");
    // The variable, when set, wins over the path compiled in.
    return s.isEmpty() ? QStringLiteral(RESTOVO_TEST_SOURCE_DIR) : s;
}

QString StandInProcess::binaryDir()
{
    return qEnvironmentVariable("RESTOVO_BINARY_DIR");
}

int StandInProcess::freePort()
{
    QTcpServer s;
    // Port 0 lets the system choose; the socket closes on return, which frees the number for the
    // script to bind.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

QProcessEnvironment StandInProcess::environment(int port) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESTOVO_HOME"), m_home);
    env.insert(QStringLiteral("RESTOVO_STANDIN_DIR"), m_stateDir);
    env.insert(QStringLiteral("RESTOVO_STANDIN_PORT"), QString::number(port));
    env.insert(QStringLiteral("RESTOVO_BUILD_DIR"), binaryDir());
    // Removed so that a value inherited from the caller's shell does not reach the script.
    env.remove(QStringLiteral("RESTOVO_SETTINGS"));
    // A test that dies does not leave the servers behind.
    env.insert(QStringLiteral("RESTOVO_STANDIN_WATCH_PID"), QString::number(QCoreApplication::applicationPid()));
    env.remove(QStringLiteral("RESTOVO_STANDIN_NEW_VERSION"));
    return env;
}

bool StandInProcess::start(int port)
{
    // Kept in the member because stop() has to hand the script the same port.
    m_port = port ? port : freePort();
    m_process.setProcessEnvironment(environment(m_port));
    m_process.start(QStringLiteral("/bin/bash"), {script(), QStringLiteral("start")});
    QByteArray out;
    QDeadlineTimer deadline(120000); // the content is written first
    while (!deadline.hasExpired() && !out.contains("pronto")) {
        // 200 ms without output is normal while the content is written; the loop gives up early
        // only when the process has ended too.
        if (!m_process.waitForReadyRead(200) && m_process.state() == QProcess::NotRunning)
            break;
        out += m_process.readAllStandardOutput();
    }
    if (!out.contains("pronto")) {
        m_error = QString::fromUtf8(out + m_process.readAllStandardError());
        stop();
        return false;
    }
    // The first line printed is taken as the base address.
    m_base = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
    return true;
}

void StandInProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    QProcess stopper;
    stopper.setProcessEnvironment(environment(m_port));
    stopper.start(QStringLiteral("/bin/bash"), {script(), QStringLiteral("stop")});
    stopper.waitForFinished(20000);
    // The start process is given 20 seconds to end by itself after the stop run; terminate() is
    // the fallback.
    if (!m_process.waitForFinished(20000)) {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
}
