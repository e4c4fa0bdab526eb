/*
 * Runs the built restovo-diag executable as a child process, once per test, and judges it by its
 * exit code and standard output. Each test sends its arguments through run(), which looks for the
 * binary under RESTOVO_BINARY_DIR, so that variable must be set. The tool's Portuguese messages
 * are matched as literal text, and the SOAP test also looks at the calls a local server received.
 */
#include "support/SpyneTelemetryServer.h"
#include <QProcess>
#include <QTest>

// The support tool, run as support staff would run it on this machine.
class TestDiag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wqlAnswersEveryProgramQuery();
    void wqlRefusesAQueryOutsideTheSubset();
    void processesListsItsCaller();
    void serialPortsRuns();
    void soapReachesARealService();
    void soapReportsAnUnreachableService();

private:
    static QString run(const QStringList &args, int *exitCode);
};

// exitCode stays untouched when the tool fails to start or needs more than 30 seconds, so callers
// preset -1, which no test accepts.
QString TestDiag::run(const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/restovo-diag/restovo-diag"), args);
    if (!p.waitForFinished(30000))
        return {};
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestDiag::wqlAnswersEveryProgramQuery()
{
    int rc = -1;
    const QString out = run({QStringLiteral("wql"), QStringLiteral("--all")}, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(out.count(QStringLiteral("> SELECT")), 14);
    QCOMPARE(out.count(QStringLiteral("linha(s)")), 14);
    QVERIFY(out.contains(QStringLiteral("TotalPhysicalMemory = ")));
    QVERIFY(out.contains(QStringLiteral("Caption = tst_diag")));
}

void TestDiag::wqlRefusesAQueryOutsideTheSubset()
{
    int rc = -1;
    const QString out =
        run({QStringLiteral("wql"), QStringLiteral("SELECT * FROM Win32_Process WHERE Caption LIKE 'x%'")}, &rc);
    QCOMPARE(rc, 1);
    QVERIFY(out.contains(QStringLiteral("nenhuma linha")));
}

void TestDiag::processesListsItsCaller()
{
    int rc = -1;
    const QString out = run({QStringLiteral("processes")}, &rc);
    QCOMPARE(rc, 0);
    // The test's own process id stands just before the tool's name: this is the tool's row, with
    // the test as its parent process.
    QVERIFY(out.contains(QStringLiteral("\t%1\trestovo-diag").arg(QCoreApplication::applicationPid())));
}

void TestDiag::serialPortsRuns()
{
    int rc = -1;
    const QString out = run({QStringLiteral("serial-ports")}, &rc);
    // Which ports exist depends on the machine, so either result passes, but the -1 left by a
    // timeout does not.
    QVERIFY(rc == 0 || rc == 1);
    QVERIFY(out.contains(QStringLiteral("porta(s)")) || out.contains(QStringLiteral("inexistente")));
}

void TestDiag::soapReachesARealService()
{
    SpyneTelemetryServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    int rc = -1;
    const QString out = run({QStringLiteral("soap"), server.endpoint()}, &rc);
    QCOMPARE(rc, 0);
    QVERIFY(out.contains(QStringLiteral("RegisterSystemLog: resposta true")));
    QVERIFY(out.contains(QStringLiteral("RegisterAtLog: resposta true")));
    const auto calls = server.calls();
    // The size is compared first because at() needs a valid index; a mismatch leaves the test
    // here.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).args.size(), 27);
    QCOMPARE(calls.at(1).args.size(), 11);
    QVERIFY(!out.contains(calls.at(0).args.first())); // the key is never printed
}

void TestDiag::soapReportsAnUnreachableService()
{
    int rc = -1;
    const QString out = run({QStringLiteral("soap"), QStringLiteral("http://127.0.0.1:9/soap")}, &rc);
    QCOMPARE(rc, 1);
    QVERIFY(out.contains(QStringLiteral("RegisterSystemLog: falhou")));
}

QTEST_GUILESS_MAIN(TestDiag)
#include "tst_diag.moc"
