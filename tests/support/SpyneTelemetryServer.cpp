/*
 * Runs a Python SOAP server as a child process and reads back what it logged. The port comes from
 * the child's first output line, so start() must succeed before the addresses are of use. The log
 * is a file in the temporary folder with one JSON object per line.
 */
#include "SpyneTelemetryServer.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

SpyneTelemetryServer::SpyneTelemetryServer() = default;

SpyneTelemetryServer::~SpyneTelemetryServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waiting lets the child end before m_dir, destroyed after this body, removes the folder.
        m_process.waitForFinished(3000);
    }
}

bool SpyneTelemetryServer::start()
{
    const QString script =
        QStringLiteral(RESTOVO_TEST_SOURCE_DIR) + QStringLiteral("/tests/support/soap/spyne_telemetry_server.py");
    // Debian's interpreter: the one that sees python3-spyne.
    m_process.start(QStringLiteral("/usr/bin/python3"), {script, m_dir.filePath(QStringLiteral("calls.jsonl"))});
    // A started process only means that the interpreter runs; its first output is the sign that
    // the port is known.
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(15000)) {
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_port = m_process.readLine().trimmed().toInt();
    // toInt() gives 0 for a line that is not a number, which counts as a failed start.
    return m_port > 0;
}

QString SpyneTelemetryServer::host() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}
QString SpyneTelemetryServer::endpoint() const
{
    return host() + QStringLiteral("/webserver/restovows.dll/soap/IDmRestovo");
}

QList<SpyneTelemetryServer::Call> SpyneTelemetryServer::calls() const
{
    QList<Call> list;
    // Read afresh on each call, so the list is a snapshot; a file that cannot be opened gives an
    // empty one.
    QFile f(m_dir.filePath(QStringLiteral("calls.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return list;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        Call c;
        c.operation = o.value(QStringLiteral("operation")).toString();
        for (const auto v : o.value(QStringLiteral("args")).toArray())
            c.args << v.toString();
        list << c;
    }
    return list;
}
