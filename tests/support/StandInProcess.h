#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// scripts/standin.sh run by a test: nginx and the spyne telemetry service on
// a free loopback port, its state in a folder of the test's own, the
// program's settings in `home` pointed at it. Stopped when the object goes.
class StandInProcess {
public:
    StandInProcess(QString home, QString stateDir);
    ~StandInProcess();

    bool start(int port = 0);
    void stop();
    QString base() const { return m_base; }
    QString error() const { return m_error; }
    QString servedRoot() const { return m_stateDir + QStringLiteral("/www"); }
    QString telemetryRecord() const { return m_stateDir + QStringLiteral("/telemetria.jsonl"); }
    QProcessEnvironment environment(int port) const;

    static int freePort();
    static QString sourceDir();
    static QString binaryDir();
    static QString script() { return sourceDir() + QStringLiteral("/scripts/standin.sh"); }

private:
    QString m_home;
    QString m_stateDir;
    QString m_base;
    QString m_error;
    QProcess m_process;
    int m_port = 0;
};
