/*
 * Drives the modal screen that offers the automatic rewrite, and checks the rule that picks the
 * product ids it is offered to. Setup builds the platform doubles, sets the product site address
 * and creates the screens; teardown releases them in the opposite order. A screen test fills in
 * the service fields on the global rvUtils, installs a ModalDriver handler and then calls
 * ShowModal(). The handler must be in place first, because it reads the open dialog and clicks the
 * button that closes it. Recorded results are compared once ShowModal() has returned.
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/AppSettings.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/framework/RewriteSettings.h"
#include "shell/TFormAuto_flash.h"
#include "state/TrvUtils.h"
#include "support/TestPlatform.h"
#include "widgets/ModalScreen.h"
#include "widgets/PictureButton.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
// File-level because a Qt message handler is a plain function pointer: collect() cannot carry a
// capture, so it has to reach the list this way.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

// The offer of the automatic rewrite: which products get it, what the
// screen records and shows, both buttons' flags, and a video that cannot
// play (no server, no backend) leaving the screen working.
class TestAutoFlash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void offeredToTheListedProducts_data();
    void offeredToTheListedProducts();
    void buttons_data();
    void buttons();
    void videoThatCannotPlayIsReportedNotFatal();
    void demoVideoPlays();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void TestAutoFlash::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // nothing answers there: the video cannot load
    AppSettings::setValue(RewriteSettings::ProductSiteKey, QStringLiteral("http://127.0.0.1:9/"));
    CreateScreens();
    // The list outlives a test, so warnings gathered by an earlier one are dropped here.
    g_warnings.clear();
}

void TestAutoFlash::cleanup()
{
    qInstallMessageHandler(nullptr);
    // The handlers capture locals of their test by reference. Those are gone by now, so the
    // handler is removed before the screens are destroyed.
    ModalDriver::setHandler({});
    DestroyScreens();
    m_platform.reset();
}

void TestAutoFlash::offeredToTheListedProducts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("offered");
    QTest::newRow("135") << "135" << true;
    QTest::newRow("240 (range 237-241)") << "240" << true;
    QTest::newRow("271") << "271" << true;
    // The first id above 237-241, so a range reaching one too far would fail here.
    QTest::newRow("242 (between ranges)") << "242" << false;
    QTest::newRow("104") << "104" << false;
}

void TestAutoFlash::offeredToTheListedProducts()
{
    QFETCH(QString, id);
    QFETCH(bool, offered);
    QCOMPARE(RewriteSettings::CheckIfAutoFlash(id), offered);
}

void TestAutoFlash::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("productType");
    QTest::addColumn<QString>("video");
    QTest::addColumn<bool>("solved");
    // Two independent expectations share a row: the product type selects the video (2 gives the
    // smartphone file, 0 the tablet one), and the button decides the solved flag. The address is
    // the site from init() plus the path.
    QTest::newRow("[DEU CERTO], smartphone") << "Image1"
                                             << "2"
                                             << "http://127.0.0.1:9/videos/Auto_flash_smart.mp4" << true;
    QTest::newRow("[PROSSEGUIR], tablet") << "BtContinuar"
                                          << "0"
                                          << "http://127.0.0.1:9/videos/Auto_flah_tablet.mp4" << false;
}

void TestAutoFlash::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, productType);
    QFETCH(QString, video);
    QFETCH(bool, solved);
    rvUtils->Servico.ItemProductType = productType;
    // Starts as the opposite of the expected value, so the check after the click cannot pass on a
    // flag that nobody wrote.
    rvUtils->Servico.HasAutoFlashSucess = !solved;
    QStringList texts;
    QUrl source;
    ModalDriver::setHandler([&](QDialog *d) {
        for (const char *name : {"Label1", "Label2", "Label3"})
            texts << d->findChild<QLabel *>(QLatin1String(name))->text();
        // Read while the dialog is open and before the click, since the click ends the showing and
        // stops the video.
        source = FormAuto_flash->source();
        QTest::mouseClick(d->findChild<PictureButton *>(button), Qt::LeftButton);
    });
    FormAuto_flash->ShowModal();
    QCOMPARE(texts,
        (QStringList{"Antes de continuar, você pode tentar resolver seu problema ",
            "verificando se seu produto possui a opção de regravação  automática de software!",
            "Apos fazer o procedimento, podemos continuar, clique em [PROSSEGUIR] para regravar o dispositivo ou "
            "[DEU CERTO] para encerrar."}));
    QCOMPARE(source.toString(), video);
    QCOMPARE(rvUtils->Servico.HasAutoFlashSucess, solved);
    QCOMPARE(rvUtils->Servico.ShowProblemSolved, solved);
    QVERIFY(!FormAuto_flash->playing()); // stopped
    // These values hold for both buttons: choosing to go on is recorded with error code 000 just
    // like a solved problem.
    QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
    QCOMPARE(TProtocol::TipoOperacao(), QStringLiteral("17"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("000"));
    QCOMPARE(Log->record().status, QStringLiteral("Auto_Flash"));
    QCOMPARE(Log->record().ultimaacao, QStringLiteral("Auto_Flash"));
    QVERIFY(Log->record().log.contains(QStringLiteral("Usuário escolheu fazer auto_flash")));
}

void TestAutoFlash::videoThatCannotPlayIsReportedNotFatal()
{
    qInstallMessageHandler(collect);
    // A failed QTRY check returns from the lambda alone, not from the test. The flags, checked
    // after ShowModal(), show whether the handler got past its wait.
    bool reported = false;
    bool fallbackShown = false;
    ModalDriver::setHandler([&](QDialog *d) {
        // the player gives up on its own time; the screen keeps working meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(!g_warnings.filter(QStringLiteral("não reproduzido")).isEmpty(), 20000);
        reported = true;
        fallbackShown = FormAuto_flash->SemVideo->isVisible();
        if (const QString dir = qEnvironmentVariable("RESTOVO_SHOTS_DIR"); !dir.isEmpty())
            d->grab().save(dir + QStringLiteral("/auto-flash.png"));
        QTest::mouseClick(d->findChild<PictureButton *>(QStringLiteral("BtContinuar")), Qt::LeftButton);
    });
    FormAuto_flash->ShowModal();
    qInstallMessageHandler(nullptr);
    QVERIFY(reported);
    QVERIFY(fallbackShown);
    QVERIFY(g_warnings.filter(QStringLiteral("não reproduzido")).first().contains(QStringLiteral("127.0.0.1:9")));
    QVERIFY(!rvUtils->Servico.HasAutoFlashSucess);
}

void TestAutoFlash::demoVideoPlays()
{
    // The video the demo content serves is a real one: the player reaches
    // "playing", and says so to screen readers.
    const QString made =
        qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/restovo-demo-catalogue/videos/tablet.mp4");
    if (!QFileInfo::exists(made))
        QSKIP("this build has no FFmpeg-made demo video");
    QTemporaryDir site;
    QVERIFY(QDir(site.path()).mkpath(QStringLiteral("videos")));
    // Copied under the exact name the screen asks for with product type 0, the same spelling as in
    // buttons_data().
    QVERIFY(QFile::copy(made, site.filePath(QStringLiteral("videos/Auto_flah_tablet.mp4"))));
    // Replaces the address from init() after the screens were created, so this test relies on the
    // screen reading the setting when it is shown.
    AppSettings::setValue(RewriteSettings::ProductSiteKey, QUrl::fromLocalFile(site.path()).toString());
    rvUtils->Servico.ItemProductType = QStringLiteral("0");
    QString heard;
    ModalDriver::setHandler([&](QDialog *d) {
        QTRY_COMPARE_WITH_TIMEOUT(
            FormAuto_flash->Video->accessibleDescription(), QStringLiteral("reproduzindo"), 20000);
        heard = FormAuto_flash->Video->accessibleDescription();
        QVERIFY(!FormAuto_flash->SemVideo->isVisible());
        QTest::mouseClick(d->findChild<PictureButton *>(QStringLiteral("BtContinuar")), Qt::LeftButton);
    });
    FormAuto_flash->ShowModal();
    QCOMPARE(heard, QStringLiteral("reproduzindo"));
    QVERIFY(!FormAuto_flash->playing());
}

QTEST_MAIN(TestAutoFlash)
#include "tst_autoflash.moc"
