/*
 * Drives the MediaTek rewrite screens through whole runs, with a device that comes and goes by
 * program time and a shell whose recorded executions the tests read back. Before each test init
 * builds the platform, the device, the host, the service data, the log and the screens anew. A
 * test then sets the scaled clock, the device's times and the queued answers, in any case before
 * the click that starts the run. runFlow makes that click and waits until the answers are used up
 * and the progress screen is gone. What the run left behind is then read from TProtocol, the log
 * record, the recorded executions and the host's count of run ends.
 */
#include "support/OperationLog.h"
#include "support/SampleRuns.h"
#include "support/TestClockScale.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Wmi.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/mtk/TFormRegravaMtkStep1.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include "widgets/PictureButton.h"
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <limits>

namespace {
// The MediaTek device on USB while program time is inside [plugAt, unplugAt).
class TimedDevice : public Wmi {
public:
    qint64 plugAt = -1; // never
    qint64 unplugAt = -1; // never
    qint64 failFrom = -1; // from this program time every device query fails; never when negative
    // Counts failed queries as well. tryQuery counts by itself only when it fails, because
    // otherwise it goes on to query, which does the counting.
    int queries = 0;
    // The start is included and the end is not: with plugAt 3000 and unplugAt 63000 the device is
    // there at 3000 and gone at 63000. A negative unplugAt leaves it attached for good, a negative
    // plugAt keeps it away whatever unplugAt says.
    bool present() const
    {
        const qint64 now = Platform::clock().tickCount();
        return plugAt >= 0 && now >= plugAt && (unplugAt < 0 || now < unplugAt);
    }
    QList<WmiRow> query(const QString &wql) override
    {
        ++queries;
        const auto q = WqlQuery::parse(wql);
        if (failing())
            return {};
        // This PCI row is there with or without the device, so the caller has to recognise the
        // device by its ID; a non-empty answer proves nothing.
        QList<WmiRow> rows{WmiRow{{QStringLiteral("DeviceID"), QStringLiteral("PCI\\VEN_8086&DEV_A12F\\3&1")}}};
        if (present())
            rows << WmiRow{{QStringLiteral("DeviceID"), QStringLiteral("USB\\VID_0E8D&PID_2000\\5&1234&0&2")}};
        // Text that does not parse, or a query for another class, gets an empty list. Otherwise
        // the query's own conditions choose among the rows.
        return q && q->isClass(QStringLiteral("Win32_PnPEntity")) ? q->filter(rows) : QList<WmiRow>{};
    }
    bool failing() const { return failFrom >= 0 && Platform::clock().tickCount() >= failFrom; }
    // A failed query answers no rows to query() and nothing at all here.
    std::optional<QList<WmiRow>> tryQuery(const QString &wql) override
    {
        // An absent device gives a list without its row, a failed query gives no list.
        // failedDeviceQueryIsNotAbsence rests on this difference.
        if (failing()) {
            ++queries;
            return std::nullopt;
        }
        return query(wql);
    }
};
} // namespace

// The shared rewrite screens on the MediaTek flow with a scripted device and
// a scaled clock: the warning screen, the run's steps, the four ends with
// their records, and the success screen.
class TestRewriteFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void warningScreenRefusesWhileTheDeviceIsAttached();
    void ends_data();
    void ends();
    void countdownCountsUpPastZeroBeforeTheLimitEnds();
    void runStartsOncePerShowing();
    void failedDeviceQueryIsNotAbsence();
    void toolThatEndedBeforeTheDeviceFailsAtOnce_data();
    void toolThatEndedBeforeTheDeviceFailsAtOnce();
    void toolFailureEndsTheRunWhateverTheBand();
    void successScreenPanels_data();
    void successScreenPanels();

private:
    void makeScreens();
    // Clicks the warning screen's button and answers every screen until the
    // run ends; returns the screens seen.
    void runFlow(ModalAnswerer &answers);
    QStringList logLines() const;
    QList<RecordingShell::Execution> kills() const;

    std::unique_ptr<TestPlatform> m_platform;
    // Not owned: the object belongs to Platform once init has handed it over. Tests change its
    // fields through this pointer, even in the middle of a run.
    TimedDevice *m_device = nullptr;
    std::unique_ptr<TestRunHost> m_host;
    std::unique_ptr<TrvUtils> m_rv;
    std::unique_ptr<Tlog> m_log;
    std::unique_ptr<TFormRegravacaoSucesso> m_sucesso;
    std::unique_ptr<TFormRegravaMtkStep2> m_step2;
    std::unique_ptr<TFormRegravaMtkStep1> m_step1;
    // Full path of the scatter file that init writes; ends expects it, in quotes, in the tool's
    // command line.
    QString m_scatter;
};

void TestRewriteFlow::init()
{
    // Qt needs this explicit call when a resource collection is linked in from a static library,
    // where it may not register itself.
    Q_INIT_RESOURCE(restovo);
    m_platform = std::make_unique<TestPlatform>();
    // The tool runs until it is ended, as a tool waiting for its device does.
    m_platform->shell->pollsBeforeExit = std::numeric_limits<int>::max();
    auto device = std::make_unique<TimedDevice>();
    // The pointer must be taken before the move below, which leaves the local owner empty.
    m_device = device.get();
    Platform::setWmi(std::move(device));
    m_host = std::make_unique<TestRunHost>();
    m_rv = std::make_unique<TrvUtils>();
    m_rv->SetHost(m_host.get());
    m_log = std::make_unique<Tlog>(m_rv.get());
    // The protocol is kept behind static calls and does not go away with the objects of a test, so
    // it is set up again here, at a fixed date and time.
    TProtocol::Initialize(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    TrvUtils &u = *m_rv;
    // The service data has to be filled first, since the scatter path and the tool's folder below
    // are taken from it. The run writes its command file into that folder, so the folder must
    // exist.
    u.Servico = SampleRuns::tab10Mtk(u.Instalacao);
    m_scatter = u.Servico.ItemIsoPlace + QStringLiteral("images/MT8163_Android_scatter.txt");
    TestFiles::writeFile(m_scatter, "scatter");
    QDir().mkpath(u.Servico.RewriterPlace);
    makeScreens();
}

void TestRewriteFlow::makeScreens()
{
    m_sucesso = std::make_unique<TFormRegravacaoSucesso>(m_rv.get());
    m_step2 = std::make_unique<TFormRegravaMtkStep2>();
    m_step1 = std::make_unique<TFormRegravaMtkStep1>();
    // These are plain pointers into m_rv and its members. m_rv must therefore outlive the screens,
    // and a later change to m_rv->Servico is seen through the same pointer.
    RewriteServices s{m_rv.get(), &m_rv->Servico, &m_rv->Instalacao, m_log.get(), m_sucesso.get()};
    m_step2->SetServices(s);
    // Step 1 is given the progress screen it opens, so step 2 has to exist by now.
    m_step1->SetServices(s, m_step2.get());
}

// Releases everything in the exact reverse of the order of creation, so no screen outlives the
// services it points to and the platform goes last.
void TestRewriteFlow::cleanup()
{
    m_step1.reset();
    m_step2.reset();
    m_sucesso.reset();
    m_log.reset();
    m_rv.reset();
    m_host.reset();
    m_platform.reset();
}

// The answers must be queued before the call, because the click itself opens the progress screen
// and the screens that follow it.
void TestRewriteFlow::runFlow(ModalAnswerer &answers)
{
    m_step1->show();
    QTest::mouseClick(m_step1->BtnAvancao, Qt::LeftButton);
    // Both waits are needed: the last answer can be taken while the progress screen is still
    // closing. The 30 s are real time, not program time, so the clock scale has to bring the
    // longest run well below that.
    QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_step2->isVisible(), 30000);
}

QStringList TestRewriteFlow::logLines() const
{
    return OperationLog::texts(m_log->record().log);
}

// Leaves out the start of the tool, which is recorded in the same list, and keeps the order in
// which the kills were made.
QList<RecordingShell::Execution> TestRewriteFlow::kills() const
{
    QList<RecordingShell::Execution> out;
    for (const auto &e : m_platform->shell->executed)
        if (e.fileName == QLatin1String("taskkill.exe"))
            out << e;
    return out;
}

void TestRewriteFlow::warningScreenRefusesWhileTheDeviceIsAttached()
{
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(100)));
    // Attached from the first tick on, so the device is already there when the button is clicked.
    m_device->plugAt = 0;
    ModalAnswerer answers;
    answers.click(QStringLiteral("BtnOk"));
    m_step1->show();
    QTest::mouseClick(m_step1->BtnAvancao, Qt::LeftButton);
    QCOMPARE(answers.screens, QStringList{QStringLiteral("formMsg")});
    QCOMPARE(answers.messages,
        QStringList{QStringLiteral("Foi encontrado um dispositivo Belmora conectado, por favor, desligar e desconectar "
                                   "do computador para continuar")});
    QVERIFY(m_platform->shell->executed.isEmpty()); // the tool was not started
    // A refused click is not an end: the run never began, so the host must not be told of one.
    QCOMPARE(m_host->runEnds, 0);

    // unplugged: the progress screen opens and starts the tool
    m_device->plugAt = -1;
    // Rejects the progress screen from a zero timer, that is, once its event loop is running.
    // Without this it would stay open, waiting for a device that never comes.
    answers.then([](QDialog *d) { QTimer::singleShot(0, d, [d] { d->reject(); }); });
    QTest::mouseClick(m_step1->BtnAvancao, Qt::LeftButton);
    // The list still begins with the box from the refused click, hence the look at the last entry.
    QCOMPARE(answers.screens.last(), QStringLiteral("TFormRegravaMtkStep2"));
    QVERIFY(!m_platform->shell->executed.isEmpty());
    QCOMPARE(m_platform->shell->executed.first().fileName, QStringLiteral("mtkrg.bat"));
}

// The times are program time. The higher the scale, the more program time a real delay costs: 10
// ms of delay are 0.25 s at scale 25 but 4 s at scale 400, which the bounds of a row have to leave
// room for.
void TestRewriteFlow::ends_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("plugAt"); // program ms; -1 never
    QTest::addColumn<qint64>("unplugAfter"); // ms after the plug; -1 never
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("box"); // empty: the success screen
    QTest::addColumn<bool>("killShown");
    QTest::addColumn<int>("minEndS"); // the end came after this much writing (or waiting) time
    QTest::addColumn<int>("maxEndS");
    const QString erro = QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente");
    // The device is attached from 3000 to 63000 ms. Leaving after 60 s counts as success, while in
    // the next row leaving after 30 s, at 33000 ms, counts as failure.
    QTest::newRow("device leaves at 60 s: success at the next judge tick")
        << 25.0 << qint64(3000) << qint64(60000) << "01"
        << "000"
        << "firmware regravado com sucesso"
        << "" << false << 60 << 67;
    QTest::newRow("device leaves at 30 s: failure") << 25.0 << qint64(3000) << qint64(30000) << "02"
                                                    << "003"
                                                    << "Firmware não regravado" << erro << false << 30 << 37;
    QTest::newRow("still there after 720 s: failure at the first tick after")
        << 400.0 << qint64(3000) << qint64(-1) << "02"
        << "003"
        << "Firmware não regravado" << erro << false << 720 << 732;
    // With no plug there is no writing phase, so the limits count from program time 0. This is the
    // one row that expects the kill's window to be shown.
    QTest::newRow("never seen: not found after 1200 s")
        << 400.0 << qint64(-1) << qint64(-1) << "02"
        << "002"
        << "Dispositivo não encontrado para regravação"
        << "Dispositivo não encontrado para regravação, tente novamente" << true << 1200 << 1210;
}

void TestRewriteFlow::ends()
{
    QFETCH(double, scale);
    QFETCH(qint64, plugAt);
    QFETCH(qint64, unplugAfter);
    QFETCH(QString, status);
    QFETCH(QString, code);
    QFETCH(QString, line);
    QFETCH(QString, box);
    QFETCH(bool, killShown);
    QFETCH(int, minEndS);
    QFETCH(int, maxEndS);
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(scale)));
    m_device->plugAt = plugAt;
    // Turns the stay into a point in time: 3000 and 60000 give 63000. The test for -1 matters:
    // 3000 plus -1 would be 2999, an end before the plug, and the device would never be seen.
    m_device->unplugAt = plugAt >= 0 && unplugAfter >= 0 ? plugAt + unplugAfter : -1;

    qint64 endTick = -1;
    qint64 writingTick = -1;
    // The ticks are taken as the phases change, because runFlow returns some time after the end
    // and would give a later value.
    connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Writing)
            writingTick = Platform::clock().tickCount();
        if (p == TFormRegravaStep2::Phase::Ended)
            endTick = Platform::clock().tickCount();
    });
    QStringList msgs;
    QString tvolume;
    ModalAnswerer answers;
    // Answers are used in the order the screens open: the progress screen first, then either the
    // success screen or a message box.
    answers.then([](QDialog *) {}); // the progress screen works on its own
    if (box.isEmpty())
        answers.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormRegravacaoSucesso"));
            // Read while the success screen is open, so it is the last text the progress screen
            // showed during the run.
            tvolume = m_step2->Msg->text();
            QTest::mouseClick(m_sucesso->Image1, Qt::LeftButton);
        });
    else
        answers.click(QStringLiteral("BtnOk"));
    runFlow(answers);

    QCOMPARE(answers.unexpected, QStringList());
    // the tool started once, hidden, from its folder, through its command file
    const auto &executed = m_platform->shell->executed;
    QCOMPARE(executed.first().fileName, QStringLiteral("mtkrg.bat"));
    QCOMPARE(executed.first().workingDir, m_rv->Servico.RewriterPlace);
    QVERIFY(executed.first().hide);
    // Compared character by character, including the two blanks after the program name. The
    // command file must hold just this line and a CR LF.
    const QString command = QStringLiteral("flash_tool.exe  -d MTK_AllInOne_DA.bin -c firmware-upgrade -s \"")
        + m_scatter + QStringLiteral("\"");
    QCOMPARE(
        TestFiles::readFile(m_rv->Servico.RewriterPlace + QStringLiteral("MtkRG.bat")), (command + "\r\n").toUtf8());
    // the end: protocol, telemetry, log, the tool ended, the run ended once
    QCOMPARE(TProtocol::Status(), status);
    QCOMPARE(TProtocol::CodigoErro(), code);
    QCOMPARE(m_log->record().status, line);
    QCOMPARE(m_log->record().ultimaacao, line);
    const QStringList lines = logLines();
    // The line of the end must come straight after the three opening lines, so the writing phase
    // may not log anything in between. Lines after the fourth are not checked.
    QCOMPARE(lines.mid(0, 4),
        (QStringList{"chamando regravador", "Command: " + command, "Aguardando Detecção de dispostivo", line}));
    QCOMPARE(kills().size(), 1);
    QCOMPARE(kills().first().parameters, QStringLiteral("/T /F /IM flash_tool.exe"));
    QCOMPARE(kills().first().hide, !killShown);
    QCOMPARE(answers.messages, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(m_host->runEnds, 1);
    QVERIFY(m_rv->Servico.ShowProblemSolved == box.isEmpty());
    // when it ended
    const qint64 from = plugAt >= 0 ? writingTick : 0;
    // endTick is still -1 if the Ended phase was never signalled, and that fails here before any
    // times are worked out.
    QVERIFY(endTick > from);
    const qint64 endS = (endTick - from) / 1000;
    // Not before the device did what ends the run (its times count from its
    // plug, and the writing phase begins at the poll that sees it, a little
    // later on a slow machine); at most a judge tick after, counted from the
    // writing phase.
    const qint64 sincePlugS = (endTick - qMax<qint64>(plugAt, 0)) / 1000;
    // The two bounds use different starting points. With the plug at 3000, writing from 3400 and
    // the end at 66500 ms, both come to 63 whole seconds, inside the 60 to 67 of the first row.
    QVERIFY2(sincePlugS >= minEndS && endS <= maxEndS,
        qPrintable(QStringLiteral("%1 s after the plug, %2 s into the phase").arg(sincePlugS).arg(endS)));
    if (box.isEmpty())
        QCOMPARE(tvolume, QStringLiteral("Pode soltar o botão de volume, aguarde o processo terminar ..."));
}

// The device is plugged in and never leaves, so the run goes on to its limit of 720 s and the
// countdown has time to pass zero.
void TestRewriteFlow::countdownCountsUpPastZeroBeforeTheLimitEnds()
{
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(400)));
    m_device->plugAt = 1000;
    QStringList labels;
    connect(m_step2->tempoRegravacao, &QTimer::timeout, this, [&] { labels << m_step2->tempo->text(); });
    int barMax = 0;
    int barLast = 0;
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    // The bar is read while the failure box is still open, before the click lets the run finish.
    // That is why this answer finds the button itself.
    answers.then([&](QDialog *d) {
        barMax = m_step2->AbProgress->maximum();
        barLast = m_step2->AbProgress->value();
        d->findChild<QAbstractButton *>(QStringLiteral("BtnOk"))->click();
    });
    runFlow(answers);
    QVERIFY(labels.size() > 10); // one per tick delivered (a loaded machine may merge some)
    // The countdown starts from 720 s, which is 12 minutes, so the label after the first tick
    // already shows 11 minutes and some seconds.
    QCOMPARE(labels.first().left(5), QStringLiteral("00:11"));
    // Turns a label into whole seconds so that labels can be compared: "00:11:59" becomes 719.
    auto seconds = [](const QString &t) {
        return QTime::fromString(t, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
    };
    int lowest = seconds(labels.first());
    for (const QString &l : std::as_const(labels))
        lowest = qMin(lowest, seconds(l));
    // Zero itself is not demanded, since merged ticks may skip it; 2 s or less is near enough to
    // show that the countdown got there.
    QVERIFY2(lowest <= 2, qPrintable(labels.join(QLatin1Char(' '))));
    QVERIFY2(seconds(labels.last()) > lowest, qPrintable(labels.last())); // past zero it counts up
    QCOMPARE(barMax, 720);
    QVERIFY(barLast > 0 && barLast <= 720); // one step per tick delivered
}

// A message box opens over the progress screen in the middle of the run and closes again. The run
// must carry on without starting the tool a second time. The device stays for 50 s, from 1000 to
// 51000 ms, and the run ends in success.
void TestRewriteFlow::runStartsOncePerShowing()
{
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(100)));
    m_device->plugAt = 1000;
    m_device->unplugAt = 1000 + 50000;
    ModalAnswerer answers;
    // a box over the writing screen, then the success screen
    answers.then([this](QDialog *) {
        // Connected from inside the first answer, when the progress screen is already up. The zero
        // timer opens the box after the phase change has been fully handled; opened directly, it
        // would hold up the signal until it was closed.
        connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, m_step2.get(), [this](TFormRegravaStep2::Phase p) {
            if (p == TFormRegravaStep2::Phase::Writing)
                QTimer::singleShot(0, m_step2.get(), [this] { m_rv->MsgPadrao(QStringLiteral("aviso"), false); });
        });
    });
    answers.click(QStringLiteral("BtnOk"));
    answers.click(QStringLiteral("Image1"));
    runFlow(answers);
    QCOMPARE(answers.screens, (QStringList{"TFormRegravaMtkStep2", "formMsg", "TFormRegravacaoSucesso"}));
    QCOMPARE(logLines().count(QStringLiteral("chamando regravador")), 1);
    QCOMPARE(m_platform->shell->executed.first().fileName, QStringLiteral("mtkrg.bat"));
    int starts = 0;
    // Each comparison adds 1 or 0, so starts is the number of times the command file was run.
    for (const auto &e : m_platform->shell->executed)
        starts += e.fileName == QLatin1String("mtkrg.bat");
    QCOMPARE(starts, 1);
    QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
}

// The three models of mode 9 cover its three outcomes: P6501 is in neither setting, P6509 is in
// the cable setting and gets the longer notice, P6502 is excepted and gets the ordinary texts.
void TestRewriteFlow::successScreenPanels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("rebootPanel");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("mediatek: ordinary texts") << 7 << "TB1000W" << false << "";
    QTest::newRow("qualcomm: reboot panel")
        << 9 << "P6501" << true << "Atenção, clique no botao REBOOT conforme a imagem ao lado.";
    QTest::newRow("qualcomm, cable model") << 9 << "P6509" << true
                                           << "Atenção, desconectar o cabo do celular e clicar no botão REBOOT "
                                              "conforme a imagem ao lado";
    QTest::newRow("qualcomm, except model: ordinary texts") << 9 << "P6502" << false << "";
}

void TestRewriteFlow::successScreenPanels()
{
    QFETCH(int, mode);
    QFETCH(QString, codigo);
    QFETCH(bool, rebootPanel);
    QFETCH(QString, aviso);
    // Both settings and the product data must be in place before ShowModal, since the choice of
    // panel depends on them.
    AppSettings::setValue(QStringLiteral("models/rebootPanelExcept"), QStringLiteral("P6502"));
    AppSettings::setValue(QStringLiteral("models/rebootCableText"), QStringLiteral("P6509"));
    m_rv->Servico.Produto.ItemBurnmode = mode;
    m_rv->Servico.Produto.ItemCodigo = codigo;
    ModalAnswerer answers;
    bool panelShown = false;
    bool memoShown = false;
    QString memo;
    QString shownAviso;
    // Visibility has to be read while the screen is open: once it closes, isVisible is false for
    // everything on it.
    answers.then([&](QDialog *) {
        panelShown = m_sucesso->PanelReboot->isVisible();
        memoShown = m_sucesso->Memo1->isVisible() && m_sucesso->LabelAviso1->isVisible();
        memo = m_sucesso->Memo1->text();
        shownAviso = m_sucesso->LabelRebootAviso->text();
        // Saves a picture only if the variable names a folder. The file name is the row name up to
        // its colon, with blanks turned into underscores and commas dropped: "qualcomm, except
        // model: ordinary texts" gives sucesso-qualcomm_except_model.png.
        if (const QString dir = qEnvironmentVariable("RESTOVO_SHOTS_DIR"); !dir.isEmpty())
            m_sucesso->grab().save(dir + QStringLiteral("/sucesso-")
                + QString::fromLatin1(QTest::currentDataTag())
                      .section(QLatin1Char(':'), 0, 0)
                      .replace(QLatin1Char(' '), QLatin1Char('_'))
                      .replace(QLatin1Char(','), QString())
                + QStringLiteral(".png"));
        QTest::mouseClick(m_sucesso->Image1, Qt::LeftButton);
    });
    m_sucesso->ShowModal();
    QCOMPARE(panelShown, rebootPanel);
    // The panel and the ordinary texts exclude each other: exactly one of them is on the screen.
    QCOMPARE(memoShown, !rebootPanel);
    if (rebootPanel)
        QCOMPARE(shownAviso, aviso);
    else
        QVERIFY(memo.startsWith(QStringLiteral("Pronto! \n\nDispositivo atualizado com sucesso.\n\nDesconecte")));
    QVERIFY(m_rv->Servico.ShowProblemSolved);
    QVERIFY(m_rv->IschamarPostoColeta);
    // No run took place here, so it is the success screen itself that reports the end, once.
    QCOMPARE(m_host->runEnds, 1);
}

void TestRewriteFlow::failedDeviceQueryIsNotAbsence()
{
    // Found at 3 s; from 45 s into the writing phase (past the early band)
    // every device query fails. A failed query says nothing about the device: no success, the
    // ticks are skipped and the run ends at the limit.
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(400)));
    m_device->plugAt = 3000;
    // The start of the failures hangs on the writing phase and not on the plug, because the poll
    // that sees the device comes a little after 3000 ms.
    connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, this, [this](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Writing)
            m_device->failFrom = Platform::clock().tickCount() + 45000;
    });
    qint64 endTick = -1;
    connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Ended)
            endTick = Platform::clock().tickCount();
    });
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    answers.click(QStringLiteral("BtnOk"));
    runFlow(answers);
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    QCOMPARE(m_log->record().status, QStringLiteral("Firmware não regravado"));
    // The limit is 720 s into the writing phase and the failures begin at 45 s, which leaves 675
    // s; 670 allows for rounding and late signals. Taking a failed query for an absent device
    // would end the run much sooner.
    QVERIFY2((endTick - m_device->failFrom) / 1000 > 670, qPrintable(QString::number(endTick - m_device->failFrom)));
}

void TestRewriteFlow::toolThatEndedBeforeTheDeviceFailsAtOnce_data()
{
    QTest::addColumn<bool>("startable");
    QTest::addColumn<quint32>("exitCode");
    QTest::addColumn<QString>("reason");
    // Status 2 and status 0 lead to the same failure: before the device has arrived, even a clean
    // exit means nothing was written. The row without a start logs another reason, with no status
    // in it.
    QTest::newRow("refused its command line (status 2)")
        << true << quint32(2) << "Regravador encerrado antes da conexão do dispositivo (flash_tool.exe, código 2)";
    QTest::newRow("ended well but too soon (status 0)")
        << true << quint32(0) << "Regravador encerrado antes da conexão do dispositivo (flash_tool.exe, código 0)";
    QTest::newRow("never started") << false << quint32(0) << "Regravador não iniciado: flash_tool.exe";
}

void TestRewriteFlow::toolThatEndedBeforeTheDeviceFailsAtOnce()
{
    QFETCH(bool, startable);
    QFETCH(quint32, exitCode);
    QFETCH(QString, reason);
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(400)));
    // Replaces the endless run set in init. plugAt stays at -1, so the device cannot arrive before
    // the tool has ended.
    m_platform->shell->pollsBeforeExit = 1;
    // The shell starts the command file, so statuses are filed under mtkrg.bat, while the logged
    // reason names flash_tool.exe.
    m_platform->shell->exitCodes.insert(QStringLiteral("mtkrg.bat"), exitCode);
    if (!startable)
        m_platform->shell->unstartable.insert(QStringLiteral("mtkrg.bat"));
    qint64 endTick = -1;
    bool wrote = false;
    connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        // Remembers whether writing was ever reached; later phases cannot clear it.
        wrote = wrote || p == TFormRegravaStep2::Phase::Writing;
        if (p == TFormRegravaStep2::Phase::Ended)
            endTick = Platform::clock().tickCount();
    });
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    answers.click(QStringLiteral("BtnOk"));
    runFlow(answers);
    // Not a 1200 s wait ending in "device not found": the repair could not start.
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    // The code is the same 003 as for an ordinary failure; only this message tells the user that
    // the repair could not start.
    QCOMPARE(answers.messages,
        QStringList{QStringLiteral("Não foi possível iniciar o processo de recuperação, favor tentar novamente")});
    QVERIFY(!wrote);
    QVERIFY2(endTick < 10000, qPrintable(QString::number(endTick)));
    const QStringList lines = logLines();
    // Skips the three opening lines, which are there even when the tool never started. The reason
    // must come first and the usual failure line right after it.
    QCOMPARE(lines.mid(3, 2), (QStringList{reason, "Firmware não regravado"}));
    QCOMPARE(m_host->runEnds, 1);
}

void TestRewriteFlow::toolFailureEndsTheRunWhateverTheBand()
{
    // The device arrives, then the tool ends with status 1 at 60 s while
    // the device stays: a failure at once, not a wait for the 720 s limit.
    Platform::setClock(std::make_unique<ScaledClock>(testClockScale(100)));
    m_device->plugAt = 2000;
    qint64 writingTick = -1;
    qint64 endTick = -1;
    connect(m_step2.get(), &TFormRegravaStep2::phaseChanged, this, [&](TFormRegravaStep2::Phase p) {
        if (p == TFormRegravaStep2::Phase::Writing)
            writingTick = Platform::clock().tickCount();
        if (p == TFormRegravaStep2::Phase::Ended)
            endTick = Platform::clock().tickCount();
    });
    // The tool counts as running until 60 s into the writing phase and ends with status 1 from
    // then on. While writingTick is -1 it cannot end, so the early failure of the test above does
    // not come into play.
    m_platform->shell->exitCodeNow = [&](const QString &) -> quint32 {
        return writingTick >= 0 && Platform::clock().tickCount() - writingTick >= 60000 ? 1
                                                                                        : ShellProcess::kStillActive;
    };
    ModalAnswerer answers;
    answers.then([](QDialog *) {});
    answers.click(QStringLiteral("BtnOk"));
    runFlow(answers);
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("003"));
    QCOMPARE(answers.messages,
        QStringList{QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente")});
    const qint64 endS = (endTick - writingTick) / 1000;
    // The same bounds as for the device that leaves at 60 s in ends, but the opposite result: here
    // the device stays and the tool's status decides.
    QVERIFY2(endS >= 60 && endS <= 67, qPrintable(QString::number(endS)));
    // The reason lacks the words about the device's connection that an exit before its arrival
    // gets.
    QVERIFY(logLines().contains(QStringLiteral("Regravador encerrado (flash_tool.exe, código 1)")));
}

// The screens are real widgets, so this test needs a full application and a display platform,
// unlike a test without a GUI.
QTEST_MAIN(TestRewriteFlow)
#include "tst_rewriteflow.moc"
