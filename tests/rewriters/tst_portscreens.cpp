/*
 * Drives the modal port screens against a fake platform and checks the port, protocol codes and
 * run ends a showing leaves behind. A typical test builds a form, schedules a change of the fake
 * port map and queues its answers before ShowModal, because that call blocks until the form
 * closes. The first queued answer serves the screen itself and keeps waiting inside it, while
 * later ones serve the boxes opened on top. The map counts its own reads, so a device can arrive
 * at an exact poll. init rebuilds the fixture and resets the static protocol codes.
 */
#include "platform/AppSettings.h"
#include "protocol/TProtocol.h"
#include "rewriters/ports/PortScreenTexts.h"
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "rewriters/spreadtrum/TFormSpreadstrumDisconect.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include "widgets/PictureButton.h"
#include <QLabel>
#include <QTest>
#include <QTimer>

// The serial-port map with a device that is plugged in on a given read
// (read 1 is the snapshot), whatever the speed of the loop.
class PluggingPortMap : public FakeSerialPortMap {
public:
    // Counts the read first and applies the change before the base class answers, so the read that
    // matches plugAtRead already returns the changed map. Later reads keep the change.
    QList<Entry> entries() override
    {
        ++reads;
        if (reads == plugAtRead)
            change();
        return FakeSerialPortMap::entries();
    }
    int reads = 0;
    // Compared with a counter that is raised from 0 before the comparison, so -1 matches no read
    // and the map stays still until a test arms it together with change.
    int plugAtRead = -1;
    std::function<void()> change;
};

// The serial-port screens of the Spreadtrum and Qualcomm flows, shown
// modally and answered like a user would: the port a plugged device adds,
// the questions on the way, and the ends.
class TestPortScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newPortIsFoundAndItsNumberKept_data();
    void newPortIsFoundAndItsNumberKept();
    void shrinkingMapEndsWithAnEmptyPort();
    void secondShowingDoesNothing();
    void cancelAnsweredNoThenYes();
    void retryQuestionAfterTheLongWait_data();
    void retryQuestionAfterTheLongWait();
    void attachedDevicesAreSentAwayFirst();
    void qualcommAlwaysAsksToUnplugAndHasNoCancel();
    void volumeUpModelsGetThePlusSteps();
    void disconnectScreenWaitsForTheDeviceToGo();

private:
    void plugLater(const QString &port, int afterMs = 30);
    // The device adds `port` at the second poll after the snapshot.
    void plugOnPoll(const QString &port);
    void unplugOnPoll();
    // Answers the port screen: waits until its continue button shows, then clicks it.
    static ModalAnswerer::Answer continueWhenFound();
    void setPorts(const QStringList &ports);

    std::unique_ptr<TestPlatform> m_platform;
    PluggingPortMap *m_ports = nullptr;
    std::unique_ptr<TestRunHost> m_host;
    TrvUtils *m_rv = nullptr;
};

namespace {
const QString kSpreadtrumDevice = QStringLiteral("USB\\VID_1782&PID_4D00\\5&1&0&2");
const QString kQualcommDevice = QStringLiteral("USB\\VID_05C6&PID_9008\\5&1&0&3");

WmiRow device(const QString &id)
{
    return WmiRow{{QStringLiteral("DeviceID"), id}, {QStringLiteral("Caption"), QStringLiteral("USB")},
        {QStringLiteral("Status"), QStringLiteral("OK")}};
}
} // namespace

void TestPortScreens::init()
{
    m_platform = std::make_unique<TestPlatform>();
    auto ports = std::make_unique<PluggingPortMap>();
    // The raw pointer is taken before the move, which leaves ports empty. m_platform->serialPorts
    // is pointed at the same object, so setPorts and plugLater edit the map that was handed to
    // Platform.
    m_ports = ports.get();
    m_platform->serialPorts = m_ports;
    Platform::setSerialPorts(std::move(ports));
    qputenv("RESTOVO_SETTINGS", m_platform->dir.filePath(QStringLiteral("restovo.ini")).toUtf8());
    m_rv = new TrvUtils;
    m_host = std::make_unique<TestRunHost>();
    m_rv->SetHost(m_host.get());
    m_rv->Servico.Produto.ItemCodigo = QStringLiteral("P5001");
    // These codes are static and outlive a test. Starting from 00, 00 and 000, a later 02 or 008
    // shows that the screen has written it.
    TProtocol::SetStatus(QStringLiteral("00"));
    TProtocol::SetTipoOperacao(QStringLiteral("00"));
    TProtocol::SetCodigoErro(QStringLiteral("000"));
    setPorts({QStringLiteral("COM1"), QStringLiteral("COM3")});
}

void TestPortScreens::cleanup()
{
    m_host.reset();
    delete m_rv;
    m_rv = nullptr;
    m_platform.reset();
    qunsetenv("RESTOVO_SETTINGS");
}

void TestPortScreens::setPorts(const QStringList &ports)
{
    m_platform->serialPorts->ports.clear();
    for (const QString &p : ports)
        m_platform->serialPorts->ports.append({QStringLiteral("\\Device\\Serial_") + p, p});
}

void TestPortScreens::plugOnPoll(const QString &port)
{
    // Three reads ahead of the current count: the snapshot, a first poll that finds nothing new,
    // and the poll that finds the port. With reads at 0 the target is 3, so reads 1 and 2 return
    // COM1 and COM3, and read 3 adds the new port. Arm it right before the screen takes its
    // snapshot, since a read in between uses up one of the three.
    m_ports->plugAtRead = m_ports->reads + 3;
    m_ports->change = [this, port] { m_ports->ports.append({QStringLiteral("\\Device\\USBSER_") + port, port}); };
}

void TestPortScreens::unplugOnPoll()
{
    m_ports->plugAtRead = m_ports->reads + 3;
    m_ports->change = [this] { m_ports->ports.removeFirst(); };
}

void TestPortScreens::plugLater(const QString &port, int afterMs)
{
    // Goes by the event loop and not by reads, for cases where the exact poll does not matter.
    // Even with a delay of 0 the edit waits until a loop runs, such as that of the modal showing.
    QTimer::singleShot(afterMs, this, [this, port] {
        m_platform->serialPorts->ports.append({QStringLiteral("\\Device\\USBSER_") + port, port});
    });
}

ModalAnswerer::Answer TestPortScreens::continueWhenFound()
{
    // Waits for either outcome, since a box answered on top may close the screen before the
    // continue button shows. After 20 seconds it rejects the screen, so that ShowModal returns and
    // the test fails on its checks instead of hanging. The dialog passed in must hold a
    // BtnProsseguir.
    return [](QDialog *d) {
        auto *next = d->findChild<QAbstractButton *>(QStringLiteral("BtnProsseguir"));
        if (!QTest::qWaitFor([&] { return !d->isVisible() || next->isVisible(); }, 20000)) {
            d->reject();
            return;
        }
        if (d->isVisible())
            QTest::mouseClick(next, Qt::LeftButton);
    };
}

void TestPortScreens::newPortIsFoundAndItsNumberKept_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("spreadtrum") << "spreadtrum";
    QTest::newRow("qualcomm") << "qualcomm";
}

void TestPortScreens::newPortIsFoundAndItsNumberKept()
{
    QFETCH(QString, screen);
    std::unique_ptr<TFormPortDiscovery> form;
    if (screen == QLatin1String("spreadtrum"))
        form = std::make_unique<TFormSpreadstrumGetPort>(m_rv, &m_rv->Servico);
    else
        form = std::make_unique<TFormQualcommGetPort>(m_rv, &m_rv->Servico);
    ModalAnswerer answers;
    plugOnPoll(QStringLiteral("COM9"));
    // Answers are queued in the order the dialogs open: first the port screen, then, for Qualcomm,
    // the request that appears while this answer is still waiting.
    answers.then(continueWhenFound());
    if (screen == QLatin1String("qualcomm"))
        answers.click(QStringLiteral("BtnOk")); // the unplug request, always shown
    QCOMPARE(form->ShowModal(), int(QDialog::Accepted));
    QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("9"));
    QCOMPARE(form->portaEncontrada, QStringLiteral("COM9"));
    QCOMPARE(form->lPortaEncontrada->text(), QStringLiteral("Porta econtrada com sucesso: COM9"));
    // The form is hidden again by now, so isVisible would be false whatever the panel's state.
    // isVisibleTo tells whether the panel would show if its form did.
    QVERIFY(!form->PanelMemo->isVisibleTo(form.get()));
    QCOMPARE(form->discovery.PortasAnteriores, (QStringList{"COM1", "COM3"}));
    QVERIFY(answers.unexpected.isEmpty());
    QCOMPARE(m_host->runEnds, 0);
}

void TestPortScreens::shrinkingMapEndsWithAnEmptyPort()
{
    TFormSpreadstrumGetPort form(m_rv, &m_rv->Servico);
    ModalAnswerer answers;
    // The map goes from two ports to one: it has changed, yet it holds no port that the snapshot
    // lacks. The screen still ends as accepted, with an empty name in its message.
    unplugOnPoll();
    answers.then(continueWhenFound());
    // A value that must vanish: without it, an empty ItemPort at the end could mean that the
    // screen wrote nothing.
    m_rv->Servico.ItemPort = QStringLiteral("old");
    QCOMPARE(form.ShowModal(), int(QDialog::Accepted));
    // The dispatcher reads the empty port as "no port" and records "008".
    QCOMPARE(m_rv->Servico.ItemPort, QString());
    QCOMPARE(form.lPortaEncontrada->text(), QStringLiteral("Porta econtrada com sucesso: "));
    QCOMPARE(m_host->runEnds, 0);
}

void TestPortScreens::secondShowingDoesNothing()
{
    TFormSpreadstrumGetPort form(m_rv, &m_rv->Servico);
    {
        ModalAnswerer answers;
        plugOnPoll(QStringLiteral("COM9"));
        answers.then(continueWhenFound());
        form.ShowModal();
    }
    QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("9"));
    // COM12 joins the map once the modal loop runs. A detection that started again would have 300
    // ms to find it, so the unchanged port and snapshot show that the second showing did not
    // search.
    plugLater(QStringLiteral("COM12"), 0);
    ModalAnswerer again;
    again.then([](QDialog *d) {
        QTest::qWait(300);
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnProsseguir")), Qt::LeftButton);
    });
    form.ShowModal();
    QVERIFY(form.AlreadyExecutedAndDown);
    QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("9"));
    QCOMPARE(form.discovery.PortasAnteriores, (QStringList{"COM1", "COM3"}));
    QVERIFY(again.messages.isEmpty());
}

void TestPortScreens::cancelAnsweredNoThenYes()
{
    TFormSpreadstrumGetPort form(m_rv, &m_rv->Servico);
    ModalAnswerer answers;
    answers
        .then([](QDialog *d) {
            auto *cancel = d->findChild<QAbstractButton *>(QStringLiteral("Image1"));
            // Clicked from a timer, so that the question opens while this answer is already in its
            // wait for the screen to close.
            QTimer::singleShot(20, cancel, [cancel] { cancel->click(); });
            (void)QTest::qWaitFor([&] { return !d->isVisible(); }, 20000);
        })
        .click(QStringLiteral("BtnNao")) // detection goes on; the next request is confirmed
        .click(QStringLiteral("BtnSim"))
        .click(QStringLiteral("BtnOk"));
    // The second request, once the first was answered.
    QTimer again;
    again.setInterval(50);
    connect(&again, &QTimer::timeout, &form, [&] {
        // The list holds one text between the first question and the second, so the size check
        // allows no click before the first or after the second. FlagCancel must also be down
        // before the request is repeated.
        if (answers.messages.size() == 1 && !form.FlagCancel)
            form.Image1->click();
    });
    again.start();
    QCOMPARE(form.ShowModal(), int(QDialog::Rejected));
    QCOMPARE(answers.messages,
        (QStringList{
            PortScreenTexts::CancelarDeteccao, PortScreenTexts::CancelarDeteccao, PortScreenTexts::PortaNaoDetectada}));
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("008"));
    QCOMPARE(m_host->runEnds, 1);
    QCOMPARE(m_rv->Servico.ItemPort, QString());
}

void TestPortScreens::retryQuestionAfterTheLongWait_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("retryAfterS");
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("spreadtrum, no") << "spreadtrum" << 7200 << false;
    QTest::newRow("spreadtrum, yes") << "spreadtrum" << 7200 << true;
    QTest::newRow("qualcomm, no") << "qualcomm" << 120 << false;
    QTest::newRow("qualcomm, yes") << "qualcomm" << 120 << true;
}

void TestPortScreens::retryQuestionAfterTheLongWait()
{
    QFETCH(QString, screen);
    QFETCH(int, retryAfterS);
    QFETCH(bool, tryAgain);
    std::unique_ptr<TFormPortDiscovery> form;
    const bool qualcomm = screen == QLatin1String("qualcomm");
    if (qualcomm)
        form = std::make_unique<TFormQualcommGetPort>(m_rv, &m_rv->Servico);
    else
        form = std::make_unique<TFormSpreadstrumGetPort>(m_rv, &m_rv->Servico);
    ManualClock *clock = m_platform->clock;
    // Stays at -1 if the question does not come; -1 / 1000 is 0 in integer division, which fails
    // the lower bound below.
    qint64 askedAt = -1;
    ModalAnswerer answers;
    answers.then(continueWhenFound());
    if (qualcomm)
        answers.click(QStringLiteral("BtnOk"));
    const qint64 start = clock->tickCount();
    answers.then([&, this](QDialog *d) {
        askedAt = clock->tickCount() - start;
        if (tryAgain) {
            plugLater(QStringLiteral("COM4"), 0);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnSim")), Qt::LeftButton);
        } else {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnNao")), Qt::LeftButton);
        }
    });
    if (!tryAgain)
        answers.click(QStringLiteral("BtnOk"));
    // Time runs while nothing is plugged.
    QTimer ticking;
    // Moves the fake clock one minute per tick, also while a box is open, since a nested event
    // loop still serves timers. The 7200 seconds pass in some 120 ticks.
    connect(&ticking, &QTimer::timeout, this, [clock] { clock->advance(60000); });
    ticking.start(1);
    form->ShowModal();
    ticking.stop();
    // Milliseconds are cut to whole seconds, and the wait must be strictly longer than the limit:
    // for Qualcomm 120000 ms gives 120 and is too early, while 180000 ms gives 180 and passes. The
    // margin of 300 seconds allows five ticks between the limit and the question.
    QVERIFY2(askedAt / 1000 > retryAfterS, qPrintable(QString::number(askedAt)));
    QVERIFY(askedAt / 1000 <= retryAfterS + 300);
    QVERIFY(answers.messages.contains(PortScreenTexts::TentarNovamente));
    if (tryAgain) {
        QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("4"));
        QCOMPARE(m_host->runEnds, 0);
    } else {
        QCOMPARE(m_rv->Servico.ItemPort, QString());
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("008"));
        QCOMPARE(answers.messages.last(), PortScreenTexts::PortaNaoDetectada);
        QCOMPARE(m_host->runEnds, 1);
    }
}

void TestPortScreens::attachedDevicesAreSentAwayFirst()
{
    m_platform->wmi->setRows(QStringLiteral("Win32_PnPEntity"), {device(kSpreadtrumDevice)});
    TFormSpreadstrumGetPort form(m_rv, &m_rv->Servico);
    int unplugRequests = 0;
    ModalAnswerer answers;
    answers.then(continueWhenFound());
    answers.click(QStringLiteral("BtnOk")); // the maker's device is attached
    answers.then([&](QDialog *d) { // the first unplug request: still attached
        ++unplugRequests;
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    answers.then([&, this](QDialog *d) { // unplugged now
        ++unplugRequests;
        // The row goes before OK is clicked, because the check that follows the click must find no
        // device. The plug is armed here and not before ShowModal, since it counts from the reads
        // made so far.
        m_platform->wmi->setRows(QStringLiteral("Win32_PnPEntity"), {});
        plugOnPoll(QStringLiteral("COM7"));
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    form.ShowModal();
    QCOMPARE(unplugRequests, 2);
    QCOMPARE(answers.messages.value(0), PortScreenTexts::DesplugarSpreadtrum);
    QCOMPARE(answers.messages.value(1), PortScreenTexts::DispositivoConectado);
    QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("7"));
}

void TestPortScreens::qualcommAlwaysAsksToUnplugAndHasNoCancel()
{
    TFormQualcommGetPort form(m_rv, &m_rv->Servico);
    QVERIFY(!form.findChild<QAbstractButton *>(QStringLiteral("Image1")));
    ModalAnswerer answers;
    plugOnPoll(QStringLiteral("COM12"));
    answers.then(continueWhenFound());
    // This test sets no device row, so the request comes without an attached device, unlike on the
    // Spreadtrum screen.
    answers.click(QStringLiteral("BtnOk"));
    form.ShowModal();
    QCOMPARE(answers.messages, QStringList{PortScreenTexts::DesplugarQualcomm});
    QCOMPARE(m_rv->Servico.ItemPort, QStringLiteral("12"));
    QVERIFY(form.Memo1->text().startsWith(QStringLiteral("ATENÇÃO\n\nNesta etapa")));
    QVERIFY(form.Memo1->text().contains(QStringLiteral("1 - Pressionar e segurar os botões Volume Menos(-)")));
}

void TestPortScreens::volumeUpModelsGetThePlusSteps()
{
    AppSettings::setValue(QStringLiteral("models/spreadtrumVolumeUp"), QStringList{"P5009"});
    m_rv->Servico.Produto.ItemCodigo = QStringLiteral("P5009");
    TFormSpreadstrumGetPort form(m_rv, &m_rv->Servico);
    ModalAnswerer answers;
    plugOnPoll(QStringLiteral("COM5"));
    answers.then(continueWhenFound());
    form.ShowModal();
    QVERIFY(form.Memo1->text().contains(QStringLiteral("3 – IMPORTANTE: Pressione e segure o Botão + (mais)")));
    m_rv->Servico.Produto.ItemCodigo = QStringLiteral("P5001");
    TFormSpreadstrumGetPort other(m_rv, &m_rv->Servico);
    ModalAnswerer more;
    // COM5 is still in the map, so it belongs to the second form's snapshot and COM6 is the new
    // port.
    plugOnPoll(QStringLiteral("COM6"));
    more.then(continueWhenFound());
    other.ShowModal();
    QCOMPARE(other.Memo1->text(), QString(PortScreenTexts::MemoSpreadtrum).replace("\r\n", "\n"));
}

void TestPortScreens::disconnectScreenWaitsForTheDeviceToGo()
{
    m_platform->wmi->setRows(QStringLiteral("Win32_PnPEntity"), {device(kSpreadtrumDevice)});
    TFormSpreadstrumDisconect form(m_rv);
    ModalAnswerer answers;
    answers.then([this](QDialog *d) {
        auto *next = d->findChild<QAbstractButton *>(QStringLiteral("BtnAvancao"));
        // The box opened by this click is closed by the second queued answer, so control comes
        // back here with the screen still open.
        QTest::mouseClick(next, Qt::LeftButton); // still attached: a box, and the screen stays
        QVERIFY(d->isVisible());
        // The device list is replaced, not emptied: a device with the other id must not hold this
        // screen.
        m_platform->wmi->setRows(QStringLiteral("Win32_PnPEntity"), {device(kQualcommDevice)});
        QTest::mouseClick(next, Qt::LeftButton);
    });
    answers.click(QStringLiteral("BtnOk"));
    QCOMPARE(form.ShowModal(), int(QDialog::Accepted));
    QCOMPARE(answers.messages,
        QStringList{QStringLiteral("Foi encontrado um dispositivo Belmora conectado, por favor, desligar e desconectar "
                                   "do computador para continuar")});
    QVERIFY(form.Bateria->text().startsWith(QStringLiteral("Caso seja um smartphone")));
}

QTEST_MAIN(TestPortScreens)
#include "tst_portscreens.moc"
