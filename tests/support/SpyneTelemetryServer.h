#pragma once
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The telemetry web service as served by spyne (a SOAP stack we did not
// write), in a child process on 127.0.0.1. Each call it receives is kept.
class SpyneTelemetryServer {
public:
    SpyneTelemetryServer();
    ~SpyneTelemetryServer();
    bool start();
    QString endpoint() const; // full SOAP address
    QString host() const; // scheme://127.0.0.1:port, as the settings hold it

    struct Call {
        QString operation;
        QStringList args;
    };
    QList<Call> calls() const;
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
