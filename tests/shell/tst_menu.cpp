/*
 * Drives the menu through real mouse clicks against a small catalogue built for each test, then
 * compares the recorded steps, protocol values, log lines and the screen left visible. The
 * screens, dm, rvUtils and Log are reached as globals, so every test starts from a rebuilt setup
 * and clears the recorder where only the click's own calls matter. Answers to modal dialogs are
 * queued before the click that raises them. Functions ending in _data supply the rows, and the
 * function of the same name without that ending runs once per row.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/Tdm.h"
#include "customization/TescolhadispositivoCustomizacao.h"
#include "shell/FamilySteps.h"
#include "widgets/PictureButton.h"
#include "widgets/StagePanel.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/ModalAnswerer.h"
#include "support/OperationLog.h"
#include "protocol/Tlog.h"
#include "platform/Registry.h"
#include "protocol/TProtocol.h"
#include "support/StepRecorder.h"
#include "support/TestPlatform.h"
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

using Step = FamilySteps::Step;
// addColumn and QFETCH pass values through Qt's meta-type system, so the list type used by
// familyStepOrder has to be known to it.
Q_DECLARE_METATYPE(QList<Step>)

// The system-type menu: the steps of every family in their order, the
// feedback and battery exits, the picture cache once per run, the catalogue
// error, customization and the notebook preselection.
class TestMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row as well as every plain test, so no
    // row sees the product type, log or dialogs of the row before.
    void init();
    void cleanup();

    void familyStepOrder_data();
    void familyStepOrder();
    void familyButtons_data();
    void familyButtons();
    void firstShowPutsMenuOnStageWithCatalogueVersion();
    void feedbackWithoutAnswerStaysOnMenu();
    void earlierFeedbackAnswerStillCounts();
    void pictureCacheRunsOncePerRun();
    void batteryWarningEndingTheRunStops();
    void missingCatalogueIsShownAndMenuStays();
    void customizationButton();
    void helpOpensSupportPage();
    void backFromDeviceChoiceShowsMenu();
    void notebookPreselection_data();
    void notebookPreselection();
    void noPreselectionTimerOnOtherComputers();

private:
    void catalogueWithNotebooks();
    // Answers the battery warning with the button, noting it ("bateria") among the calls.
    void answerBattery(ModalAnswerer &modal, const QString &button);
    void showMenu();
    // Derived from the platform's working folder, so it can only be called while m_platform
    // exists.
    QString catalogue() const { return m_platform->workingFolder() + QStringLiteral("restovo.mdb"); }
    // Held by pointer so that each test can build new ones and cleanup() can choose the order in
    // which they go.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<StepRecorder> m_steps;
};

// The order matters: the platform supplies the folder for the catalogue and the registry for the
// flag, and both are filled before the screens are created.
void TestMenu::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // The two numbers are the high and low halves of a file version, 16 bits per part: 1u << 16
    // gives 1.0 and 7u gives 0.7, which the version label later shows as 1.0.0.7.
    m_platform->environment->versions.insert(m_platform->environment->executable, {1u << 16, 7u});
    m_fixture = std::make_unique<CatalogueFixture>(catalogue());
    catalogueWithNotebooks();
    // a customer who chose never to be asked: the run opens on the menu
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    CreateScreens();
    m_steps = std::make_unique<StepRecorder>();
}

// Undoes init() in reverse, so the screens are destroyed while the catalogue and platform they
// work with still exist.
void TestMenu::cleanup()
{
    m_steps.reset();
    DestroyScreens();
    m_fixture.reset();
    m_platform.reset();
}

// Fills the catalogue with seven products in six groups, the "produtos=7" that familyButtons
// expects. The group ids returned by addGroup tie each product to its group. The fifth product
// value matches the family codes of the menu: 0 tablet, 1 notebook, 2 smartphone, 3 TV box, 5
// displays.
void TestMenu::catalogueWithNotebooks()
{
    CatalogueFixture &f = *m_fixture;
    const int tab = f.addGroup(QStringLiteral("Tablet Tab 10"));
    const int vita14 = f.addGroup(QStringLiteral("Notebook Vita 14"));
    const int vita15 = f.addGroup(QStringLiteral("Notebook Vita 15"));
    const int zap = f.addGroup(QStringLiteral("Smartphone Zap"));
    const int box = f.addGroup(QStringLiteral("TV Box Stream"));
    const int cine = f.addGroup(QStringLiteral("Projetor Cine"));
    // a picture the cache lacks; its server is not reachable here
    f.addProduct({11, "TB1000W", "Tab 10 Wi-Fi", 7, 0, tab, "http://127.0.0.1:9/fw/tb10w.zip",
        "http://127.0.0.1:9/imagens/alta/tab10.png"});
    f.addProduct({201, "NB1400", "Notebook Vita 14", 5, 1, vita14});
    // Two products share the Vita 15 group. The preselection question names the product, "Vita 15
    // Celeron", while the value stored afterwards is the group, "Notebook Vita 15", so the two
    // names must stay different.
    f.addProduct({202, "NB1501", "Vita 15 Celeron", 5, 1, vita15});
    f.addProduct({203, "NB1503", "Vita 15 Core i3", 5, 1, vita15});
    f.addProduct({31, "P5001", "Zap 5", 6, 2, zap});
    f.addProduct({41, "TVB4K", "TV Box Stream", 10, 3, box});
    f.addProduct({51, "PJ3000", "Cine 3000", 15, 5, cine});
    // The customization choice must list this model; customizationButton looks for "Zap 5".
    f.addCustomization("P5001", "Zap 5", "http://h/c.zip", "cc");
    // Links product 202 to the name, version and SKU a computer reports. Of the three notebook
    // rows this is the one that leads to a product, so it is the one that can start the
    // preselection.
    f.addNotebook("202", "VITA 15", "1.0", "NB1501-BR");
    f.addNotebook("999", "VITA 99", "1.0", "NB9999-BR"); // a product the catalogue lacks
    f.addNotebook("", "VITA 00", "1.0", "NB0000-BR"); // no product id at all
    f.setVersion(42);
}

// Only queues the handler; it runs when the dialog opens, after this function has returned, which
// is why the button name is captured by value. If the dialog is not the battery warning, the check
// leaves the handler before anything is noted or clicked.
void TestMenu::answerBattery(ModalAnswerer &modal, const QString &button)
{
    modal.then([this, button](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("FormWarningbateria"));
        // The note goes into the recorder's own list, so the warning's place between feedback and
        // cache can be compared as one sequence.
        m_steps->note(QStringLiteral("bateria"));
        QTest::mouseClick(d->findChild<QAbstractButton *>(button), Qt::LeftButton);
    });
}

// Showing the main form is what brings up the menu and runs the notebook recognition, so a test
// that needs particular inventory values has to set them before this call.
void TestMenu::showMenu()
{
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
}

// ---- order of the steps ----

void TestMenu::familyStepOrder_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<Step>>("steps");
    // These families set the product type before the battery warning and reopen the catalogue
    // after it. The warning therefore already sees the new type but still the old catalogue rows.
    const QList<Step> batteryFamily = {Step::Feedback, Step::SetProductType, Step::WarningBattery,
        Step::ReopenCatalogue, Step::PictureCache, Step::SetCustomization, Step::ShowDeviceChoice};
    QTest::newRow("tablet") << "0" << batteryFamily;
    QTest::newRow("notebook") << "1" << batteryFamily;
    QTest::newRow("smartphone") << "2" << batteryFamily;
    // No battery warning here, and the catalogue is reopened before the product type is set, the
    // reverse of the battery families.
    QTest::newRow("tv box") << "3"
                            << QList<Step>{Step::Feedback, Step::ReopenCatalogue, Step::SetProductType,
                                   Step::PictureCache, Step::SetCustomization, Step::ShowDeviceChoice};
    // Two extra steps: the protocol is set before the product type, and the telemetry comes after
    // the picture cache, just before the device choice.
    QTest::newRow("displays") << "5"
                              << QList<Step>{Step::Feedback, Step::ReopenCatalogue, Step::ProtocolTelas,
                                     Step::SetProductType, Step::PictureCache, Step::SetCustomization,
                                     Step::TelemetryTelas, Step::ShowDeviceChoice};
    // The customization button does store "6" as product type, but it opens its own screen without
    // going through the family steps.
    QTest::newRow("customization is no repair family") << "6" << QList<Step>{};
    QTest::newRow("unknown") << "4" << QList<Step>{};
}

void TestMenu::familyStepOrder()
{
    QFETCH(QString, family);
    QFETCH(QList<Step>, steps);
    QCOMPARE(FamilySteps::For(family), steps);
}

void TestMenu::familyButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("customization");
    // The protocol's status, operation type and error code afterwards; each
    // is "9…" before the click.
    QTest::addColumn<QStringList>("protocol");
    // Rows expecting these values state that the click leaves the protocol alone; only the
    // displays row expects new ones.
    const QStringList untouched{"99", "99", "999"};
    // The catalogue held 7 products when the menu showed; an 8th is added
    // before the click, so "produtos=8" shows the catalogue was read again.
    // The operation-log lines the click writes, and the telemetry's last action afterwards.
    QTest::addColumn<QStringList>("logLines");
    QTest::addColumn<QString>("lastAction");
    const QStringList cacheLine{"CacheFiles"};
    // Each entry carries the product type and row count at the moment of the call. For the tablet
    // the type goes from empty at feedback to 0 at the warning, while the count stays 7 until the
    // reopening makes it 8 at the cache.
    auto battery = [](const QString &t) {
        return QStringList{
            "feedback [tipo= produtos=7]", "bateria [tipo=" + t + " produtos=7]", "cache [tipo=" + t + " produtos=8]"};
    };
    QTest::newRow("tablet") << "BtnMobile"
                            << "TABLET"
                            << "0" << battery("0") << true << untouched << cacheLine << "cacheFiles";
    QTest::newRow("notebook") << "notebook"
                              << "NOTEBOOK"
                              << "1" << battery("1") << false << untouched << cacheLine << "cacheFiles";
    QTest::newRow("smartphone") << "Image1"
                                << "SMARTPHONE"
                                << "2" << battery("2") << false << untouched << cacheLine << "cacheFiles";
    // The type is still empty at feedback and first appears at the cache, since there is no
    // warning in between to show it.
    QTest::newRow("tv box") << "BtnTvBox"
                            << "TV BOX"
                            << "3" << QStringList{"feedback [tipo= produtos=7]", "cache [tipo=3 produtos=8]"} << false
                            << untouched << cacheLine << "cacheFiles";
    // The only family that writes a second log line, so its last action ends as "Telas" although
    // it was "cacheFiles" when the cache ran.
    QTest::newRow("displays") << "btnRedes"
                              << "TELAS E PROJETORES"
                              << "5" << QStringList{"feedback [tipo= produtos=7]", "cache [tipo=5 produtos=8]"} << false
                              << QStringList{"01", "15", "000"} << QStringList{"CacheFiles", "TelasInicio"} << "Telas";
}

void TestMenu::familyButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(QStringList, calls);
    QFETCH(bool, customization);
    QFETCH(QStringList, protocol);
    QFETCH(QStringList, logLines);
    QFETCH(QString, lastAction);
    showMenu();
    // Opened before the new product is added, so the query holds the seven old rows and an eighth
    // can only come from the click's own reopening.
    QVERIFY(dm->Produtos.Open());
    m_fixture->addProduct({99, "NOVO", "Produto novo", 1, 0, 1});
    // The click must settle this flag for its family: the tablet row expects IsCustomization to be
    // true afterwards, the other four expect false.
    rvUtils->SetIsCustom(true); // left by an earlier choice in this run
    // Cleared after the menu is up, so the comparison below covers the click alone.
    m_steps->calls.clear();
    TProtocol::SetStatus(QStringLiteral("99"));
    TProtocol::SetTipoOperacao(QStringLiteral("99"));
    TProtocol::SetCodigoErro(QStringLiteral("999"));
    const qsizetype logBefore = Log->record().log.size();

    auto *b = formEscolhaTipoSistema->findChild<PictureButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->size(), QSize(200, 204));
    ModalAnswerer modal;
    // Taken from the expected calls, so a row states in one place whether the warning comes. The
    // tablet row has one "bateria" entry and gets an answer queued; the TV box row has none, and a
    // warning there would go unanswered.
    const bool battery = calls.filter(QStringLiteral("bateria")).size() == 1;
    if (battery)
        answerBattery(modal, QStringLiteral("Btnprosseguir"));
    QTest::mouseClick(b, Qt::LeftButton);

    // Nothing left pending means the queued answer was really used; a warning that failed to open
    // would show here.
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(m_steps->calls, calls);
    QCOMPARE((QStringList{TProtocol::Status(), TProtocol::TipoOperacao(), TProtocol::CodigoErro()}), protocol);
    QCOMPARE(OperationLog::texts(Log->record().log.mid(logBefore)), logLines);
    QCOMPARE(Log->record().ultimaacao, lastAction);
    // the cache is asked for after its telemetry step
    QCOMPARE(m_steps->telemetryAtCache.ultimaacao, QStringLiteral("cacheFiles"));
    // The recorder's copy is taken during the cache call, so it proves the order even for
    // displays, whose final log ends with a later line.
    QCOMPARE(OperationLog::texts(m_steps->telemetryAtCache.log).constLast(), QStringLiteral("CacheFiles"));
    QCOMPARE(rvUtils->Servico.ItemProductType, family);
    QCOMPARE(rvUtils->Servico.IsCustomization, customization);
    QVERIFY(formEscolhaDispositivo->isVisible());
    QVERIFY(!formEscolhaTipoSistema->isVisible());
    QCOMPARE(formPrincipal->Fs.atual.data(), formEscolhaDispositivo);
    QCOMPARE(formEscolhaDispositivo->parentWidget(), formPrincipal->panelStage);
}

// ---- start, exits and once-per-run steps ----

void TestMenu::firstShowPutsMenuOnStageWithCatalogueVersion()
{
    showMenu();
    QCOMPARE(formEscolhaTipoSistema->parentWidget(), formPrincipal->panelStage);
    QCOMPARE(formEscolhaTipoSistema->geometry(), QRect(0, 0, 977, 469));
    QCOMPARE(formPrincipal->lversao->text(), QStringLiteral("Versão: 1.0.0.7/42"));
    QVERIFY(!formEscolhaTipoSistema->IsImgCacheOnThisSessionDone);
    QVERIFY(formEscolhaTipoSistema->ImgAjuda->isVisible());
    QCOMPARE(formEscolhaTipoSistema->ImgAjuda->text(), QStringLiteral("AJUDA"));
}

// Feedback is the first step of every family, so leaving it unanswered must stop the click before
// the product type is stored. No battery answer is queued because the warning must not be reached.
void TestMenu::feedbackWithoutAnswerStaysOnMenu()
{
    showMenu();
    m_steps->feedbackAnswer.clear();
    m_steps->calls.clear();
    QTest::mouseClick(formEscolhaTipoSistema->BtnMobile, Qt::LeftButton);
    QCOMPARE(m_steps->names(), QStringList{QStringLiteral("feedback")});
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QVERIFY(!formEscolhaDispositivo->isVisible());
    QVERIFY(rvUtils->Servico.ItemProductType.isEmpty());
    QVERIFY(!formEscolhaTipoSistema->IsImgCacheOnThisSessionDone);
}

// The answer is kept in rvUtils, so closing the feedback screen empty neither stops the steps nor
// overwrites the "3" given before.
void TestMenu::earlierFeedbackAnswerStillCounts()
{
    showMenu();
    rvUtils->ClientFeedBackIndex = QStringLiteral("3");
    m_steps->feedbackAnswer.clear(); // closed without a new answer
    ModalAnswerer modal;
    answerBattery(modal, QStringLiteral("Btnprosseguir"));
    QTest::mouseClick(formEscolhaTipoSistema->Image1, Qt::LeftButton);
    QVERIFY(formEscolhaDispositivo->isVisible());
    QCOMPARE(rvUtils->ClientFeedBackIndex, QStringLiteral("3"));
}

// The second click goes to the TV box because that family has no battery warning, so the one
// queued answer is enough for both clicks.
void TestMenu::pictureCacheRunsOncePerRun()
{
    showMenu();
    ModalAnswerer modal;
    answerBattery(modal, QStringLiteral("Btnprosseguir"));
    QTest::mouseClick(formEscolhaTipoSistema->BtnMobile, Qt::LeftButton);
    QVERIFY(formEscolhaTipoSistema->IsImgCacheOnThisSessionDone);
    QTest::mouseClick(formEscolhaDispositivo->Image1, Qt::LeftButton); // back
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QTest::mouseClick(formEscolhaTipoSistema->BtnTvBox, Qt::LeftButton);
    QVERIFY(formEscolhaDispositivo->isVisible());
    QCOMPARE(m_steps->names().count(QStringLiteral("cache")), 1);
    QCOMPARE(OperationLog::texts(Log->record().log).count(QStringLiteral("CacheFiles")), 1);
    // Shows that the second click went through its steps and skipped just the cache: the type has
    // moved from the tablet's 0 to 3.
    QCOMPARE(rvUtils->Servico.ItemProductType, QStringLiteral("3"));
}

// Here the end of the run is only requested and the program keeps running, so the steps have to
// notice the request themselves and not go on to the cache or the device choice.
void TestMenu::batteryWarningEndingTheRunStops()
{
    showMenu();
    m_steps->calls.clear();
    ModalAnswerer modal;
    answerBattery(modal, QStringLiteral("btncontinuardepois")); // charge first
    modal.click(QStringLiteral("Image1")); // the protocol screen ends the run
    QTest::mouseClick(formEscolhaTipoSistema->Image1, Qt::LeftButton);
    // Three screens open but two answers are queued: they serve the warning and the protocol
    // screen, in that order.
    QCOMPARE(modal.screens, (QStringList{"clientFeedBack", "FormWarningbateria", "ShowProtocol"}));
    QCOMPARE(m_steps->names(), (QStringList{QStringLiteral("feedback"), QStringLiteral("bateria")}));
    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(!formEscolhaDispositivo->isVisible());
    QVERIFY(!formEscolhaTipoSistema->IsImgCacheOnThisSessionDone);
}

void TestMenu::missingCatalogueIsShownAndMenuStays()
{
    showMenu();
    QFile::remove(catalogue());
    // With the file gone and the connection closed, the click's reopening step has to look for the
    // file again. The TV box is used because no battery warning comes before that step.
    dm->conexao.close();
    ModalAnswerer answers;
    answers.click(QStringLiteral("BtnOk"));
    QTest::mouseClick(formEscolhaTipoSistema->BtnTvBox, Qt::LeftButton);
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().contains(QStringLiteral("catálogo de produtos")),
        qPrintable(answers.messages.first()));
    QVERIFY(answers.messages.first().contains(QStringLiteral("restovo.mdb")));
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QVERIFY(!formEscolhaDispositivo->isVisible());
    // The failed reopening comes before the cache in the step order, so the cache must not have
    // been asked for.
    QVERIFY(!m_steps->names().contains(QStringLiteral("cache")));
}

// Customization skips feedback, battery warning and cache, hence the empty recorder. The click
// itself sets the protocol, stores type "6" and opens the customization query.
void TestMenu::customizationButton()
{
    showMenu();
    m_steps->calls.clear();
    QCOMPARE(formEscolhaTipoSistema->bCustomization->text(), QStringLiteral("CUSTOMIZAÇÃO"));
    QTest::mouseClick(formEscolhaTipoSistema->bCustomization, Qt::LeftButton);
    QVERIFY(m_steps->names().isEmpty());
    QCOMPARE(formPrincipal->Fs.atual.data(), escolhadispositivoCustomizacao);
    QVERIFY(escolhadispositivoCustomizacao->isVisible());
    QVERIFY(!formEscolhaTipoSistema->isVisible());
    QCOMPARE((QStringList{TProtocol::Status(), TProtocol::TipoOperacao(), TProtocol::CodigoErro()}),
        (QStringList{"01", "16", "000"}));
    QCOMPARE(rvUtils->Servico.ItemProductType, QStringLiteral("6"));
    QVERIFY(dm->custom.Active());
    // the customization choice lists the catalogue's customizable models
    QStringList models;
    for (int i = 0; i < escolhadispositivoCustomizacao->Mastermodel->count(); ++i)
        models << escolhadispositivoCustomizacao->Mastermodel->itemText(i);
    // Case is ignored because the test is about which models are listed, not how their names are
    // written.
    QVERIFY2(models.contains(QStringLiteral("Zap 5"), Qt::CaseInsensitive), qPrintable(models.join(',')));
}

void TestMenu::helpOpensSupportPage()
{
    showMenu();
    QTest::mouseClick(formEscolhaTipoSistema->ImgAjuda, Qt::LeftButton);
    // The address goes to the test platform's shell, which keeps a list of what it was asked to
    // open. Comparing the whole list also rules out a second opening.
    QCOMPARE(m_platform->shell->opened, QStringList{QStringLiteral("https://www.belmora.com.br/suporte")});
}

void TestMenu::backFromDeviceChoiceShowsMenu()
{
    showMenu();
    ModalAnswerer modal;
    answerBattery(modal, QStringLiteral("Btnprosseguir"));
    QTest::mouseClick(formEscolhaTipoSistema->notebook, Qt::LeftButton);
    QVERIFY(formEscolhaDispositivo->isVisible());
    QTest::mouseClick(formEscolhaDispositivo->Image1, Qt::LeftButton);
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QVERIFY(!formEscolhaDispositivo->isVisible());
    QCOMPARE(formPrincipal->Fs.atual.data(), formEscolhaTipoSistema);
    // Going back counts as a normal change of screen: the device choice becomes the previous one,
    // and the menu is current again.
    QCOMPARE(formPrincipal->Fs.anterior.data(), formEscolhaDispositivo);
}

// ---- notebook preselection ----

void TestMenu::notebookPreselection_data()
{
    // This computer's identity as the inventory read it.
    QTest::addColumn<QString>("wmiName");
    QTest::addColumn<QString>("wmiSku");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("question"); // empty: no question is asked
    QTest::addColumn<QString>("selected"); // NotebookToSellect afterwards
    // The product leaves the catalogue between the recognition and the question.
    QTest::addColumn<bool>("productRemoved");
    const QString q =
        QStringLiteral("Foi detectado que o sistema está sendo executado no notebook:Vita 15 Celeron. \n\n"
                       "Deseja selecionar o notebook acima para recuperação ?");
    // Name, version and SKU match the row for product 202, so the question names its "Vita 15
    // Celeron" and yes stores its group.
    QTest::newRow("yes") << "VITA 15"
                         << "NB1501-BR" << true << q << "Notebook Vita 15" << false;
    // Saying no must empty the earlier value, not leave it in place.
    QTest::newRow("no") << "VITA 15"
                        << "NB1501-BR" << false << q << "" << false;
    QTest::newRow("product missing") << "VITA 99"
                                     << "NB9999-BR" << true << ""
                                     << "" << false;
    QTest::newRow("no product id") << "VITA 00"
                                   << "NB0000-BR" << true << ""
                                   << "" << false;
    // The name matches product 202 but NB1599-BR is not NB1501-BR, so the name alone is not enough
    // to be recognized.
    QTest::newRow("another sku of the same name") << "VITA 15"
                                                  << "NB1599-BR" << true << ""
                                                  << "" << false;
    // The recognition succeeds and the timer starts, but by the time it fires there is no product
    // to name, so no question appears and the earlier value is emptied.
    QTest::newRow("product removed before the question") << "VITA 15"
                                                         << "NB1501-BR" << true << ""
                                                         << "" << true;
}

void TestMenu::notebookPreselection()
{
    QFETCH(QString, wmiName);
    QFETCH(QString, wmiSku);
    QFETCH(bool, answerYes);
    QFETCH(QString, question);
    QFETCH(QString, selected);
    QFETCH(bool, productRemoved);
    rvUtils->Inventario.AdWmiName = wmiName;
    rvUtils->Inventario.AdWmiVersion = QStringLiteral("1.0");
    rvUtils->Inventario.AdWmiSku = wmiSku;
    // A marker that tells two empty-looking results apart: it survives when no preselection
    // starts, and becomes empty when one starts but ends without a choice.
    rvUtils->NotebookToSellect = QStringLiteral("antigo");
    ModalAnswerer answers;
    // Queued in every row, including those that expect no question; there the list of messages,
    // not the pending answers, shows that nothing was asked.
    answers.click(answerYes ? QStringLiteral("BtnSim") : QStringLiteral("BtnNao"));
    if (answerYes)
        answerBattery(answers, QStringLiteral("Btnprosseguir")); // the notebook family goes on
    showMenu();
    // The recognition runs as the menu shows; only one of the maker's
    // notebooks whose product the catalogue holds starts the preselection.
    QTimer *tick = formEscolhaTipoSistema->TickNotebook;
    // The removed-product row has no question either, yet its recognition succeeded while the
    // product was still there, so it has to be added to the condition.
    QCOMPARE(rvUtils->IsNootbookBelRunning, !question.isEmpty() || productRemoved);
    if (productRemoved) {
        // The timer can fire only when the event loop runs, which first happens in the wait below,
        // so the deletion falls between recognition and question.
        m_fixture->exec(QStringLiteral("DELETE FROM produtos WHERE ID = 202"));
    } else if (question.isEmpty()) {
        QVERIFY(!tick->isActive());
        QVERIFY(answers.messages.isEmpty());
        QCOMPARE(rvUtils->NotebookToSellect, QStringLiteral("antigo"));
        QVERIFY(formEscolhaTipoSistema->isVisible());
        return;
    }
    QVERIFY(tick->isActive());
    QVERIFY(tick->isSingleShot());
    QTRY_VERIFY_WITH_TIMEOUT(!tick->isActive(), 2000); // interval 0 on the test clock: fires at once
    QCoreApplication::processEvents();

    QCOMPARE(answers.messages, question.isEmpty() ? QStringList{} : QStringList{question});
    QCOMPARE(rvUtils->NotebookToSellect, selected);
    // the product query is back on its own SQL, whatever happened
    QCOMPARE(dm->Produtos.Sql(), CatalogueSql::allProducts());
    // A yes goes on like a click on the notebook button, with feedback and battery warning, and
    // then opens the device choice with the model already chosen.
    if (!selected.isEmpty()) {
        QCOMPARE(rvUtils->Servico.ItemProductType, QStringLiteral("1"));
        QVERIFY(m_steps->names().contains(QStringLiteral("feedback")));
        QVERIFY(formEscolhaDispositivo->isVisible());
        // The list shows the group name in capitals, while NotebookToSellect keeps it as the
        // catalogue has it.
        QCOMPARE(formEscolhaDispositivo->Mastermodel->currentText(), QStringLiteral("NOTEBOOK VITA 15"));
        QVERIFY(formEscolhaDispositivo->modelo->isVisible());
    } else {
        QVERIFY(formEscolhaTipoSistema->isVisible());
        QVERIFY(rvUtils->Servico.ItemProductType.isEmpty());
        // When nothing is selected, the query used to look up the product must be closed again and
        // no family step may have run.
        QVERIFY(!dm->Produtos.Active());
        QVERIFY(!m_steps->names().contains(QStringLiteral("feedback")));
    }
}

void TestMenu::noPreselectionTimerOnOtherComputers()
{
    // Starting from true makes the check below meaningful: the flag can only be false if the
    // recognition ran and reset it. "OUTRO PC" matches none of the three notebook rows.
    rvUtils->IsNootbookBelRunning = true; // left from before: the recognition runs again
    rvUtils->Inventario.AdWmiName = QStringLiteral("OUTRO PC");
    rvUtils->Inventario.AdWmiVersion = QStringLiteral("1.0");
    rvUtils->Inventario.AdWmiSku = QStringLiteral("XYZ");
    showMenu();
    QVERIFY(!rvUtils->IsNootbookBelRunning);
    QVERIFY(!formEscolhaTipoSistema->TickNotebook->isActive());
    QVERIFY(m_steps->names().isEmpty());
}

// Creates the application object the widgets need and runs the test slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
