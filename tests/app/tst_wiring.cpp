#include "app/ScreenFactory.h"
#include "recovery/FlowEntryPoints.h"
#include "support/TestPlatform.h"
#include <QTest>

// The real wiring of the program: which hooks and flow entries are still
// unwired, and what an unwired one does.
class TestWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void unwiredHooksAreTheKnownOnes();
    void unwiredCheckRefusesAndSaysSo_data();
    void unwiredCheckRefusesAndSaysSo();
    void unwiredStepIsSkippedAndSaysSo();
    void wiredHookRuns();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

namespace {
QStringList unwired(const std::vector<HookBase *> &hooks)
{
    QStringList names;
    for (const HookBase *h : hooks)
        if (!h->wired())
            names << QString::fromLatin1(h->name());
    return names;
}

QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

void TestWiring::init()
{
    m_platform = std::make_unique<TestPlatform>();
    CreateScreens();
    g_warnings.clear();
}

void TestWiring::cleanup()
{
    qInstallMessageHandler(nullptr);
    DestroyScreens();
    m_platform.reset();
}

void TestWiring::unwiredHooksAreTheKnownOnes()
{
    // Each flow that joins the program wires its entries and removes them
    // here; when the last flow has joined the list is empty.
    QCOMPARE(unwired(flowEntryPoints().All()), QStringList());
}

void TestWiring::unwiredCheckRefusesAndSaysSo_data()
{
    QTest::addColumn<QString>("name");
    for (const char *check : {"DetectaPendriveWin10", "DetectaPendriveTelas", "IsAnyBelconnected"})
        QTest::newRow(check) << QString::fromLatin1(check);
}

void TestWiring::unwiredCheckRefusesAndSaysSo()
{
    QFETCH(QString, name);
    FlowEntryPoints &e = flowEntryPoints();
    // each check as it is before its flow joins
    for (HookBase *h : e.All())
        if (QLatin1String(h->name()) == name)
            h->unwire();
    qInstallMessageHandler(collect);
    bool answer = true;
    if (name == QLatin1String("DetectaPendriveWin10"))
        answer = e.DetectaPendriveWin10();
    else if (name == QLatin1String("DetectaPendriveTelas"))
        answer = e.DetectaPendriveTelas();
    else
        answer = e.IsAnyBelconnected();
    qInstallMessageHandler(nullptr);
    QVERIFY(!answer);
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY2(g_warnings.first().contains(name), qPrintable(g_warnings.first()));
}

void TestWiring::unwiredStepIsSkippedAndSaysSo()
{
    // a step and an entry as they are before their flows join
    flowEntryPoints().TelasStep1.unwire();
    flowEntryPoints().MtkStep1.unwire();
    qInstallMessageHandler(collect);
    flowEntryPoints().TelasStep1();
    QVERIFY(!runEntry(flowEntryPoints().MtkStep1));
    qInstallMessageHandler(nullptr);
    QCOMPARE(g_warnings.size(), 2);
    QVERIFY(g_warnings.at(0).contains(QLatin1String("TelasStep1")));
    QVERIFY(g_warnings.at(1).contains(QLatin1String("MtkStep1")));
}

void TestWiring::wiredHookRuns()
{
    FlowEntryPoints &e = flowEntryPoints();
    int runs = 0;
    e.MtkStep1 = [&runs] { ++runs; };
    e.IsAnyBelconnected = [] { return true; };
    QVERIFY(runEntry(e.MtkStep1));
    QCOMPARE(runs, 1);
    QVERIFY(e.IsAnyBelconnected());
    e.Reset();
    QVERIFY(!e.MtkStep1.wired());
    QVERIFY(!e.IsAnyBelconnected());
}

QTEST_MAIN(TestWiring)
#include "tst_wiring.moc"
