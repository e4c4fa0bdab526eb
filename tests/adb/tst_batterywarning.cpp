/*
 * Checks the battery warning in two ways: called directly with a product type set by hand, and
 * reached by clicking the family buttons. Modal dialogs block their caller, so each test queues
 * its answers in a ModalAnswerer first and compares results after the call returns. The outcome is
 * read from shared globals such as rvUtils, Log and TProtocol, and the screens are created anew
 * for each test.
 */
#include "adb/BatteryWarning.h"
#include "adb/TFormWarningbateria.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Registry.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "support/StepRecorder.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "widgets/PictureButton.h"
#include <QLabel>
#include <QTest>

// The battery warning, from the menu's family buttons through the real
// wiring: its texts and pictures, going on, and stopping to charge.
class TestBatteryWarning : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void textsAndPictures_data();
    void textsAndPictures();
    void menuButtons_data();
    void menuButtons();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<StepRecorder> m_steps;
};

// The platform comes first because the catalogue file lives in its working folder. The catalogue
// and the registry flag are filled in before CreateScreens, so the screens find them from the
// start.
void TestBatteryWarning::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_fixture = std::make_unique<CatalogueFixture>(m_platform->workingFolder() + QStringLiteral("restovo.mdb"));
    const int tab = m_fixture->addGroup(QStringLiteral("Tablet Tab 10"));
    m_fixture->addProduct({11, "TB1000W", "Tab 10 Wi-Fi", 7, 0, tab});
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    CreateScreens();
    // the feedback question before the warning is answered
    m_steps = std::make_unique<StepRecorder>();
}

// Undoes init in reverse order, so the screens are gone before the catalogue and the platform
// beneath them.
void TestBatteryWarning::cleanup()
{
    m_steps.reset();
    DestroyScreens();
    m_fixture.reset();
    m_platform.reset();
}

// Types 0 and 2 expect the 20% text, the others the charger text. Type 5 is none of the three
// families and expects no picture.
void TestBatteryWarning::textsAndPictures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("picture");
    const QString vinte = QStringLiteral("Seu produto precisa estar com no mínimo 20% de nível de bateria");
    const QString carregador = QStringLiteral("Seu produto precisa estar com carregador conectado a tomada");
    QTest::newRow("tablet") << "0" << vinte << "WTablet";
    QTest::newRow("notebook") << "1" << carregador << "WNote";
    QTest::newRow("smartphone") << "2" << vinte << "wSmart";
    QTest::newRow("another type") << "5" << carregador << "";
}

void TestBatteryWarning::textsAndPictures()
{
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(QString, picture);
    rvUtils->Servico.ItemProductType = type;
    // A failing QVERIFY inside the lambda returns only from the lambda, so what it sees is carried
    // out in these variables and compared after the dialog has closed.
    QString seen;
    QStringList shown;
    ModalAnswerer modal;
    modal.then([&](QDialog *d) {
        auto *w = qobject_cast<TFormWarningbateria *>(d);
        QVERIFY(w);
        // Read while the dialog is up; once it closes, isVisible() is false for all three
        // pictures.
        seen = w->Label2->text();
        for (QWidget *p :
            {static_cast<QWidget *>(w->WTablet), static_cast<QWidget *>(w->WNote), static_cast<QWidget *>(w->wSmart)})
            if (p->isVisible())
                shown << p->objectName();
        QTest::mouseClick(w->Btnprosseguir, Qt::LeftButton);
    });
    BatteryWarning::WarningBattery(*rvUtils, *FormWarningbateria, Log);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(seen, message);
    QCOMPARE(shown, picture.isEmpty() ? QStringList() : QStringList{picture});
    QVERIFY(!FormWarningbateria->WarninigBateria());
    QVERIFY(!AppLifetime::terminateRequested());
    QVERIFY(!rvUtils->CloseprocessAlreadyCalled);
}

// Each of the three family buttons is tried with both answers, which makes six rows. The type
// column is what the click must have stored by the time the warning shows.
void TestBatteryWarning::menuButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("charge");
    QTest::newRow("tablet, go on") << "BtnMobile"
                                   << "0" << false;
    QTest::newRow("notebook, go on") << "notebook"
                                     << "1" << false;
    QTest::newRow("smartphone, go on") << "Image1"
                                       << "2" << false;
    QTest::newRow("tablet, charge first") << "BtnMobile"
                                          << "0" << true;
    QTest::newRow("notebook, charge first") << "notebook"
                                            << "1" << true;
    QTest::newRow("smartphone, charge first") << "Image1"
                                              << "2" << true;
}

// Going on must lead to the device choice screen; charging first must pass through the protocol
// screen and end in a request to terminate.
void TestBatteryWarning::menuButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, type);
    QFETCH(bool, charge);
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QString typeSeen;
    ModalAnswerer modal;
    modal.then([&](QDialog *d) {
        typeSeen = rvUtils->Servico.ItemProductType;
        QTest::mouseClick(d->findChild<QAbstractButton *>(
                              charge ? QStringLiteral("btncontinuardepois") : QStringLiteral("Btnprosseguir")),
            Qt::LeftButton);
    });
    // Queued after the warning's answer because it is meant for the dialog that follows.
    if (charge)
        modal.click(QStringLiteral("Image1")); // the protocol screen ends the run
    // The dialogs run inside this click, which returns only when they have closed, so the answers
    // had to be queued before it.
    QTest::mouseClick(formEscolhaTipoSistema->findChild<PictureButton *>(button), Qt::LeftButton);
    QCOMPARE(modal.unexpected, QStringList());
    // the feedback question comes first
    QCOMPARE(modal.screens.mid(0, 2), (QStringList{"clientFeedBack", "FormWarningbateria"}));
    QCOMPARE(typeSeen, type);
    // The two outcomes exclude each other: the device screen shows only on going on, and the end
    // is requested only on charging.
    QCOMPARE(formEscolhaDispositivo->isVisible(), !charge);
    QCOMPARE(AppLifetime::terminateRequested(), charge);
    if (charge) {
        // The full list is compared only here; the check above takes the first two names because
        // it serves both answers.
        QCOMPARE(modal.screens, (QStringList{"clientFeedBack", "FormWarningbateria", "ShowProtocol"}));
        QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("02"));
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("015"));
        QCOMPARE(Log->record().status, QStringLiteral("Carregar bateria"));
        QCOMPARE(Log->record().ultimaacao, QStringLiteral("Carregar bateria"));
        QVERIFY(Log->record().log.contains(QStringLiteral("  -  Carregar bateria")));
    } else {
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    }
}

QTEST_MAIN(TestBatteryWarning)
#include "tst_batterywarning.moc"
