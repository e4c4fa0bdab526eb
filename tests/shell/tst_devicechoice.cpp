/*
 * Drives the real screens from the family menu through the device choice to the start of a
 * rewrite, over a small catalogue written by init. choose clicks a family, which fills Mastermodel
 * with its groups; picking a group fills modelo and moves the shared dm->Produtos cursor, and
 * BtProsseguir checks the texts and the media before it hands the product to the kick-off. The
 * screens, rvUtils, dm and Log are global, so the tests read results straight from them. A product
 * that reaches the kick-off stops at its firmware link, so answerKickOff has to be queued before
 * the click.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "catalogue/Tdm.h"
#include "shell/DeviceChoiceRules.h"
#include "widgets/PictureButton.h"
#include "widgets/StagePanel.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/ModalAnswerer.h"
#include "support/OperationLog.h"
#include "protocol/Tlog.h"
#include "platform/AppSettings.h"
#include "platform/Registry.h"
#include "rewriters/framework/RewriteSettings.h"
#include "media/TFormTelasStep1.h"
#include "protocol/TProtocol.h"
#include "recovery/BurnModeRouting.h"
#include "support/FakeWmi.h"
#include "support/StepRecorder.h"
#include "support/TestPlatform.h"
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The device choice: lists by family, hints, pictures, the model list only
// for groups of two or more, and the checks of continue in their order.
class TestDeviceChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hintsAndFontByFamily_data();
    void hintsAndFontByFamily();
    void groupsOfTheFamilyInUpperCase();
    void singleModelGroupHidesModelsAndIsFoundByItsName();
    void severalModelsShowTheListAndTheChosenOneIsLoaded();
    void typedTextMustBeInTheLists_data();
    void typedTextMustBeInTheLists();
    void productMissingFromItsGroupIsAnError();
    void mediaChecks_data();
    void mediaChecks();
    void automaticFlashOffer_data();
    void automaticFlashOffer();
    void notebookGroupIsPreselected();
    void everyVisitRebuildsTheLists();
    void groupPictureFallsBackToNoImage();
    void choiceRules_data();
    void choiceRules();

private:
    void choose(QAbstractButton *familyButton);
    void answerKickOff(ModalAnswerer &modal);
    void selectGroup(const QString &shown);
    QString catalogue() const { return m_platform->workingFolder() + QStringLiteral("restovo.mdb"); }
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<CatalogueFixture> m_fixture;
    // Holds the names noted by answerKickOff; choose empties it, so a test sees the steps after
    // the family click.
    std::unique_ptr<StepRecorder> m_steps;
};

// The order matters: the catalogue and the registry flags are written before the screens are made
// and shown, so that the screens find them, while the cached picture comes after CreateScreens
// because its folder is read from rvUtils.
void TestDeviceChoice::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // a 16 GB pendrive is plugged in, unless a case takes it away
    m_platform->wmi->setRemovableDrive(QStringLiteral("/media/pen"), 14.9, 1 << 30);
    m_fixture = std::make_unique<CatalogueFixture>(catalogue());
    CatalogueFixture &f = *m_fixture;
    // addGroup returns the id its products refer to. Tab 10 comes first and gets 1, which
    // severalModelsShowTheListAndTheChosenOneIsLoaded checks, so new groups belong at the end.
    const int tab = f.addGroup(QStringLiteral("Tablet Tab 10"));
    const int kids = f.addGroup(QStringLiteral("Tablet Kids 7"));
    const int zap = f.addGroup(QStringLiteral("Smartphone Zap"));
    const int neo = f.addGroup(QStringLiteral("Smartphone Neo"));
    const int broken = f.addGroup(QStringLiteral("Smartphone Sem Nome"));
    const int vita14 = f.addGroup(QStringLiteral("Notebook Vita 14"));
    const int vita15 = f.addGroup(QStringLiteral("Notebook Vita 15"));
    const int box = f.addGroup(QStringLiteral("TV Box Stream"));
    const int cine = f.addGroup(QStringLiteral("Projetor Cine"));
    const QString tabPic = QStringLiteral("http://127.0.0.1:9/imagens/alta/tab10.png");
    // The fields are id, code, name, burn mode, family, group, firmware link, picture link and
    // MD5. Families are 0 tablet, 1 notebook, 2 smartphone, 3 TV box and 5 display.
    f.addProduct({11, "TB1000W", "Tab 10 Wi-Fi", 7, 0, tab, "http://127.0.0.1:9/fw/tb10w.zip", tabPic, "m11"});
    f.addProduct({12, "TB1004G", "Tab 10 4G", 2, 0, tab, "http://127.0.0.1:9/fw/tb104g.zip", tabPic, "m12"});
    f.addProduct({13, "TB700K", "Tablet Kids 7", 0, 0, kids, "http://127.0.0.1:9/fw/kids.zip",
        "http://127.0.0.1:9/imagens/alta/kids.png", "m13"});
    f.addProduct({31, "P5001", "Zap 5", 6, 2, zap});
    f.addProduct({32, "P5002", "Zap 5 Plus", 12, 2, zap});
    f.addProduct({33, "P4001", "Smartphone Neo", 8, 2, neo});
    // The lone product of its group, under a name that differs from the group's, which makes the
    // lookup by group name fail; Smartphone Neo above is the matching case.
    f.addProduct({34, "P9999", "Outro nome", 9, 2, broken});
    f.addProduct({201, "NB1400", "Notebook Vita 14", 5, 1, vita14});
    f.addProduct({202, "NB1501", "Vita 15 Celeron", 5, 1, vita15});
    f.addProduct({203, "NB1503", "Vita 15 Core i3", 5, 1, vita15});
    f.addProduct({41, "TVB4K", "TV Box Stream", 10, 3, box});
    f.addProduct({51, "PJ3000", "Cine 3000", 15, 5, cine});
    // The apostrophe checks that the lookup by name copes with a quote.
    f.addProduct({52, "PJ5000", "Cine 5000 D'Luxe", 15, 5, cine});
    // a customer who chose never to be asked: the run opens on the menu
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    // the USB drivers are in place: the kick-off goes straight to the dispatcher
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), true);
    CreateScreens();
    // the Tab 10 picture is in the picture cache; the others are not
    QImage pic(40, 60, QImage::Format_RGB32);
    pic.fill(Qt::red);
    QVERIFY(pic.save(rvUtils->Instalacao.ImgDir + QStringLiteral("tab10.png")));
    m_steps = std::make_unique<StepRecorder>();
    formPrincipal->show();
}

void TestDeviceChoice::cleanup()
{
    m_steps.reset();
    DestroyScreens();
    m_fixture.reset();
    m_platform.reset();
}

// Clicks a family and leaves the device choice open with an empty step list. The battery answer
// stays unused for a family without that warning, so pending answers are not checked here; the
// answerer ends with this helper and cannot take a box meant for the test's own.
void TestDeviceChoice::choose(QAbstractButton *familyButton)
{
    // the families with a battery go on past its warning
    ModalAnswerer battery;
    battery.click(QStringLiteral("Btnprosseguir"));
    QTest::mouseClick(familyButton, Qt::LeftButton);
    QVERIFY(formEscolhaDispositivo->isVisible());
    m_steps->calls.clear();
}

// The rewrite starts for the chosen product: the kick-off records its model,
// then the dispatcher checks its firmware link, which nothing answers here,
// and the run ends there: its message ("regravacao"), then the protocol screen.
void TestDeviceChoice::answerKickOff(ModalAnswerer &modal)
{
    // Answers are taken in the order they were queued, so boxes that come before the kick-off need
    // theirs queued before this call. It adds two: BtnOk for the link message, then Image1 on the
    // protocol screen.
    modal
        .then([this](QDialog *d) {
            m_steps->note(QStringLiteral("regravacao"));
            // findChild yields null if the box has no such label; the comparison then sees an
            // empty text and reports it instead of crashing.
            auto *text = d->findChild<QLabel *>(QStringLiteral("mensagem"));
            QCOMPARE(text ? text->text() : QString(), BurnModeRouting::Texts::LinkInvalidoMsg);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        })
        .click(QStringLiteral("Image1"));
}

// The lists show upper case and findText matches case by default, so the name must be given in
// capitals. Choosing the entry that is already current sends no change signal.
void TestDeviceChoice::selectGroup(const QString &shown)
{
    const int i = formEscolhaDispositivo->Mastermodel->findText(shown);
    QVERIFY2(i >= 0, qPrintable(shown));
    formEscolhaDispositivo->Mastermodel->setCurrentIndex(i);
}

// Tablets get their own hint, notebooks none, and smartphones, TV boxes and displays share the
// other; displays alone use the smaller font of 10.
void TestDeviceChoice::hintsAndFontByFamily_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tabletHint");
    QTest::addColumn<bool>("smartHint");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("tablet") << "BtnMobile" << true << false << 15;
    QTest::newRow("notebook") << "notebook" << false << false << 15;
    QTest::newRow("smartphone") << "Image1" << false << true << 15;
    QTest::newRow("tv box") << "BtnTvBox" << false << true << 15;
    QTest::newRow("displays") << "btnRedes" << false << true << 10;
}

void TestDeviceChoice::hintsAndFontByFamily()
{
    QFETCH(QString, button);
    QFETCH(bool, tabletHint);
    QFETCH(bool, smartHint);
    QFETCH(int, fontSize);
    choose(formEscolhaTipoSistema->findChild<PictureButton *>(button));
    auto *d = formEscolhaDispositivo;
    QCOMPARE(d->label_tablet->isVisible(), tabletHint);
    QCOMPARE(d->label_smart->isVisible(), smartHint);
    QCOMPARE(d->Mastermodel->font().pointSize(), fontSize);
    QCOMPARE(d->label_tablet->text(),
        QStringLiteral("O modelo do seu produto, está impresso na parte inferior da tampa traseira."));
    // the group change shows them again the same way
    d->Mastermodel->setCurrentIndex(d->Mastermodel->count() - 1);
    QCOMPARE(d->label_tablet->isVisible(), tabletHint);
    QCOMPARE(d->label_smart->isVisible(), smartHint);
}

void TestDeviceChoice::groupsOfTheFamilyInUpperCase()
{
    choose(formEscolhaTipoSistema->Image1);
    auto *d = formEscolhaDispositivo;
    QStringList shown;
    for (int i = 0; i < d->Mastermodel->count(); ++i)
        shown << d->Mastermodel->itemText(i);
    // init adds Zap, Neo and Sem Nome in that order, so the list is sorted by name.
    QCOMPARE(shown, (QStringList{"SMARTPHONE NEO", "SMARTPHONE SEM NOME", "SMARTPHONE ZAP"}));
    QCOMPARE(d->Mastermodel->currentIndex(), 0);
    // text typed into the list is upper case too
    d->Mastermodel->lineEdit()->clear();
    QTest::keyClicks(d->Mastermodel->lineEdit(), QStringLiteral("smartphone z"));
    // Just the first 12 characters are compared because the combo's completer may add the rest of
    // SMARTPHONE ZAP to what was typed.
    QCOMPARE(d->Mastermodel->lineEdit()->text().left(12), QStringLiteral("SMARTPHONE Z"));
}

// Kids sorts before Tab, so the group under test is current on entry. With one product the model
// list stays hidden and the product is found by the group's name, which loads id 13 before the
// button is clicked.
void TestDeviceChoice::singleModelGroupHidesModelsAndIsFoundByItsName()
{
    choose(formEscolhaTipoSistema->BtnMobile);
    auto *d = formEscolhaDispositivo;
    QCOMPARE(d->Mastermodel->currentText(), QStringLiteral("TABLET KIDS 7"));
    QVERIFY(!d->modelo->isVisible());
    QVERIFY(!d->Label2->isVisible());
    QCOMPARE(dm->Produtos.Integer(QStringLiteral("ID")), 13);

    ModalAnswerer modal;
    answerKickOff(modal);
    QTest::mouseClick(d->BtProsseguir, Qt::LeftButton);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(rvUtils->Servico.Produto.ItemModelo, QStringLiteral("Tablet Kids 7"));
    QCOMPARE(rvUtils->Servico.Produto.ItemCodigo, QStringLiteral("TB700K"));
    QCOMPARE(rvUtils->Servico.Produto.ItemIDdispositivo, QStringLiteral("13"));
    // Burn mode 0 from the catalogue maps to this chipset; 7 gives mtk and 10 gives TvBox in the
    // tests below.
    QCOMPARE(rvUtils->Servico.Produto.ItemChipset, QStringLiteral("allwinner"));
    QCOMPARE(rvUtils->Servico.Produto.ItemnomeImg, rvUtils->Instalacao.ExecPath + QStringLiteral("no-image.png"));
    QCOMPARE(dm->Produtos.Integer(QStringLiteral("ID")), 13);
    // the waiting screen holds the stage and the rewrite starts
    QVERIFY(NewWaitForm->isVisible());
    QVERIFY(!d->isVisible());
    QCOMPARE(NewWaitForm->parentWidget(), formPrincipal->panelStage);
    QVERIFY(!NewWaitForm->ImgDispositivo->pixmap().isNull());
    QCOMPARE(m_steps->names(), QStringList{QStringLiteral("regravacao")});
    // the kick-off records the product it was handed
    const QStringList lines = OperationLog::texts(Log->record().log);
    QVERIFY(lines.contains(QStringLiteral("Modelo Escolhido pelo usuário: Tablet Kids 7")));
    QVERIFY(lines.contains(QStringLiteral("MD5:m13")));
    QCOMPARE(Log->record().CodigoProduto, QStringLiteral("TB700K"));
}

void TestDeviceChoice::severalModelsShowTheListAndTheChosenOneIsLoaded()
{
    choose(formEscolhaTipoSistema->BtnMobile);
    auto *d = formEscolhaDispositivo;
    selectGroup(QStringLiteral("TABLET TAB 10"));
    QVERIFY(d->modelo->isVisible());
    QVERIFY(d->Label2->isVisible());
    QCOMPARE(d->modelo->count(), 2);
    // Sorted by name: the 4G model comes first although Wi-Fi was added first, so index 1 below is
    // id 11.
    QCOMPARE(d->modelo->itemText(0), QStringLiteral("Tab 10 4G"));
    QCOMPARE(d->modelo->currentIndex(), 0);
    QCOMPARE(dm->Produtos.Integer(QStringLiteral("grupo")), 1);
    // The height is the limit: 380 / 60 is 6.33, and 40 times that gives 253.
    QCOMPARE(d->ImgDispositivo->pixmap().size(), QSize(253, 380)); // 40 x 60 scaled into 380 x 380

    d->modelo->setCurrentIndex(1);
    QCOMPARE(dm->Produtos.Integer(QStringLiteral("ID")), 11);
    ModalAnswerer modal;
    answerKickOff(modal);
    QTest::mouseClick(d->BtProsseguir, Qt::LeftButton);
    QCOMPARE(m_steps->names(), QStringList{QStringLiteral("regravacao")});
    // The catalogue has Tab 10 Wi-Fi and the run keeps it with Tablet in front; Tablet Kids 7,
    // which begins with that word, was kept unchanged.
    QCOMPARE(rvUtils->Servico.Produto.ItemModelo, QStringLiteral("Tablet Tab 10 Wi-Fi"));
    QCOMPARE(rvUtils->Servico.Produto.ItemCodigo, QStringLiteral("TB1000W"));
    QCOMPARE(rvUtils->Servico.Produto.ItemIsoLink, QStringLiteral("http://127.0.0.1:9/fw/tb10w.zip"));
    QCOMPARE(rvUtils->Servico.Produto.ItemMd5, QStringLiteral("m11"));
    QCOMPARE(rvUtils->Servico.Produto.ItemBurnmode, 7);
    QCOMPARE(rvUtils->Servico.Produto.ItemChipset, QStringLiteral("mtk"));
    // The cached file has the same name as the last part of the picture link, tab10.png, so this
    // path is used and not the fallback.
    QCOMPARE(rvUtils->Servico.Produto.ItemnomeImg, rvUtils->Instalacao.ImgDir + QStringLiteral("tab10.png"));
    QVERIFY(NewWaitForm->isVisible());
}

// An empty typed column leaves that field as the list set it, and productId 0 means that nothing
// may be loaded. The two foreign models are real products, one of another group and one of another
// family, so a match anywhere in the catalogue is not enough.
void TestDeviceChoice::typedTextMustBeInTheLists_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("group"); // chosen from the list
    QTest::addColumn<QString>("typedGroup");
    QTest::addColumn<QString>("typedModel");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<int>("productId");
    QTest::newRow("group not in the list") << "Image1"
                                           << "SMARTPHONE ZAP"
                                           << "SMARTPHONE XYZ"
                                           << ""
                                           << "Produto inválido" << 0;
    QTest::newRow("another group's model") << "Image1"
                                           << "SMARTPHONE ZAP"
                                           << ""
                                           << "Smartphone Neo"
                                           << "Produto inválido" << 0;
    QTest::newRow("another family's model") << "Image1"
                                            << "SMARTPHONE ZAP"
                                            << ""
                                            << "Tab 10 4G"
                                            << "Produto inválido" << 0;
    QTest::newRow("model typed in other case") << "Image1"
                                               << "SMARTPHONE ZAP"
                                               << ""
                                               << "zap 5 PLUS"
                                               << "" << 32;
    // Neo is typed while the list still stands on Zap; the typed text has to win and lead to the
    // single product 33.
    QTest::newRow("group typed whole") << "Image1"
                                       << "SMARTPHONE ZAP"
                                       << "SMARTPHONE NEO"
                                       << ""
                                       << "" << 33;
    QTest::newRow("quote in the model") << "btnRedes"
                                        << "PROJETOR CINE"
                                        << ""
                                        << "Cine 5000 D'Luxe"
                                        << "" << 52;
}

void TestDeviceChoice::typedTextMustBeInTheLists()
{
    QFETCH(QString, family);
    QFETCH(QString, group);
    QFETCH(QString, typedGroup);
    QFETCH(QString, typedModel);
    QFETCH(QString, message);
    QFETCH(int, productId);
    choose(formEscolhaTipoSistema->findChild<PictureButton *>(family));
    auto *d = formEscolhaDispositivo;
    selectGroup(group);
    // setEditText changes the text and not the current index, so the choice and the text can
    // disagree when BtProsseguir is clicked.
    if (!typedGroup.isEmpty())
        d->Mastermodel->setEditText(typedGroup);
    if (!typedModel.isEmpty())
        d->modelo->setEditText(typedModel);
    ModalAnswerer answers;
    if (!message.isEmpty())
        answers.click(QStringLiteral("BtnOk"));
    else
        answerKickOff(answers);
    QTest::mouseClick(d->BtProsseguir, Qt::LeftButton);
    QCOMPARE(answers.unexpected, QStringList());
    // value(0) gives an empty string when no box appeared, so a missing box fails here without a
    // crash.
    QCOMPARE(answers.messages.value(0), message.isEmpty() ? BurnModeRouting::Texts::LinkInvalidoMsg : message);
    QCOMPARE(m_steps->names().contains(QStringLiteral("regravacao")), message.isEmpty());
    QCOMPARE(d->isVisible(), !message.isEmpty());
    if (productId) {
        QCOMPARE(rvUtils->Servico.Produto.ItemIDdispositivo, QString::number(productId));
        QVERIFY(NewWaitForm->isVisible());
    } else {
        QVERIFY(rvUtils->Servico.Produto.ItemIDdispositivo.isEmpty());
        QVERIFY(!m_steps->names().contains(QStringLiteral("regravacao")));
    }
}

// The group has one product, so it is looked up by the group's name, Smartphone Sem Nome, but the
// catalogue calls it Outro nome. The run must stop with the message, stay on the screen and leave
// the product's code empty.
void TestDeviceChoice::productMissingFromItsGroupIsAnError()
{
    choose(formEscolhaTipoSistema->Image1);
    selectGroup(QStringLiteral("SMARTPHONE SEM NOME"));
    ModalAnswerer answers;
    answers.click(QStringLiteral("BtnOk"));
    QTest::mouseClick(formEscolhaDispositivo->BtProsseguir, Qt::LeftButton);
    QCOMPARE(answers.messages,
        QStringList{
            QStringLiteral("Atenção houve um erro ao processar o produto, favor entrar em contato com o suporte")});
    QVERIFY(formEscolhaDispositivo->isVisible());
    QVERIFY(rvUtils->Servico.Produto.ItemCodigo.isEmpty());
}

// The rows place the limits: for a notebook 4.9 is refused and 7.45 accepted, with large media
// 7.45 is refused and 14.9 accepted, and a display accepts 2.0. Sizes are in units of 1024 cubed,
// so a drive sold as 8 GB counts as 7.45. The display's refusal writes its own code 017, while the
// notebook's refusals leave the 999 the test set.
void TestDeviceChoice::mediaChecks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("driveGiB"); // the system's removable drive (0: none)
    QTest::addColumn<bool>("largeMedia"); // the product's media need a 16 GB drive
    QTest::addColumn<QString>("message");
    // The protocol's error code afterwards ("999" before). A product that
    // passes the checks reaches the kick-off, whose firmware link nothing
    // answers here: "010".
    QTest::addColumn<QString>("codigoErro");
    const QString plugNotebook = QStringLiteral("Atenção plugue seu Pendrive no computador para prosseguir");
    const QString plugTelas =
        QStringLiteral("Atenção plugue um pendrive com no mínimo 2Gb no computador para continuar.");
    const QString need16 = QStringLiteral("Atenção é necessário um pedrive com 16Gb ou mais de tamanho para continuar");
    QTest::newRow("notebook without pendrive") << "notebook"
                                               << "NOTEBOOK VITA 14" << 0.0 << false << plugNotebook << "999";
    QTest::newRow("notebook with an 8 GB pendrive") << "notebook"
                                                    << "NOTEBOOK VITA 14" << 7.45 << false << ""
                                                    << "010";
    QTest::newRow("notebook with a 4 GB pendrive") << "notebook"
                                                   << "NOTEBOOK VITA 14" << 4.9 << false << plugNotebook << "999";
    QTest::newRow("display without pendrive") << "btnRedes"
                                              << "PROJETOR CINE" << 0.0 << false << plugTelas << "017";
    QTest::newRow("display with a 2 GB pendrive") << "btnRedes"
                                                  << "PROJETOR CINE" << 2.0 << false << ""
                                                  << "010";
    QTest::newRow("large media with an 8 GB drive") << "notebook"
                                                    << "NOTEBOOK VITA 14" << 7.45 << true << need16 << "999";
    QTest::newRow("large media with a 16 GB drive") << "notebook"
                                                    << "NOTEBOOK VITA 14" << 14.9 << true << ""
                                                    << "010";
    QTest::newRow("tablet asks for no drive") << "BtnMobile"
                                              << "TABLET KIDS 7" << 0.0 << false << ""
                                              << "010";
}

void TestDeviceChoice::mediaChecks()
{
    QFETCH(QString, family);
    QFETCH(QString, group);
    QFETCH(double, driveGiB);
    QFETCH(bool, largeMedia);
    QFETCH(QString, message);
    QFETCH(QString, codigoErro);
    choose(formEscolhaTipoSistema->findChild<PictureButton *>(family));
    selectGroup(group);
    // init has already plugged in a 14.9 drive, so both branches have to replace it; empty rows
    // mean that the system reports no logical disk.
    if (driveGiB > 0)
        m_platform->wmi->setRemovableDrive(QStringLiteral("/media/pen"), driveGiB, 1 << 30);
    else
        m_platform->wmi->setRows(QStringLiteral("Win32_LogicalDisk"), {});
    // the notebook's code among the products whose media need a large drive
    if (largeMedia)
        AppSettings::setValue(AppSettings::Keys::win10LargeMediaModels, QStringLiteral("NB1400"));
    // A value the test can recognise: if it is still there after the click, the check did not
    // write a code.
    TProtocol::SetCodigoErro(QStringLiteral("999"));
    ModalAnswerer answers;
    if (!message.isEmpty())
        answers.click(QStringLiteral("BtnOk"));
    else
        answerKickOff(answers);
    QTest::mouseClick(formEscolhaDispositivo->BtProsseguir, Qt::LeftButton);
    QCOMPARE(answers.unexpected, QStringList());
    QCOMPARE(answers.messages.value(0), message.isEmpty() ? BurnModeRouting::Texts::LinkInvalidoMsg : message);
    QCOMPARE(m_steps->names(), message.isEmpty() ? QStringList{"regravacao"} : QStringList{});
    QCOMPARE(NewWaitForm->isVisible(), message.isEmpty());
    QCOMPARE(TProtocol::CodigoErro(), codigoErro);
    // the display media's first screen offers the drive the check found
    if (family == QLatin1String("btnRedes"))
        QCOMPARE(FormTelasStep1->LetraUnidade->count(), driveGiB > 0 ? 1 : 0);
}

// offered says that the product is in the list of automatic-flash ids, not that the offer appears:
// at a collection point it is true and FormAuto_flash still does not show. rewrite tells whether
// the run goes on to the kick-off, so of the four rows it is false just for the one flashed
// automatically.
void TestDeviceChoice::automaticFlashOffer_data()
{
    QTest::addColumn<bool>("collectionPoint");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("answer"); // the offer's button: [DEU CERTO] or [PROSSEGUIR]
    QTest::addColumn<QStringList>("screens"); // the modal screens, in order
    QTest::addColumn<bool>("rewrite");
    QTest::newRow("flashed automatically")
        << false << true << "Image1" << QStringList{"FormAuto_flash", "formSolvedProblem", "ShowProtocol"} << false;
    // the rewrite's kick-off ends the run at the firmware link nothing answers here
    QTest::newRow("declined") << false << true << "BtContinuar"
                              << QStringList{"FormAuto_flash", "formMsg", "ShowProtocol"} << true;
    QTest::newRow("collection point") << true << true << "" << QStringList{"formMsg", "ShowProtocol"} << true;
    QTest::newRow("not an automatic-flash product")
        << false << false << "" << QStringList{"formMsg", "ShowProtocol"} << true;
}

void TestDeviceChoice::automaticFlashOffer()
{
    QFETCH(bool, collectionPoint);
    QFETCH(bool, offered);
    QFETCH(QString, answer);
    QFETCH(QStringList, screens);
    QFETCH(bool, rewrite);
    // The tablet family opens on Kids 7, id 13, so no group is chosen here.
    choose(formEscolhaTipoSistema->BtnMobile);
    // Mode and ids are set after the family click and before BtProsseguir, where the offer is
    // decided. The id 135 begins with 13, so the last row also proves that ids are compared whole
    // and not as a piece of text.
    rvUtils->SetCollectionPointMode(collectionPoint);
    // the Kids 7 (id 13) among the automatic-flash products, or not
    AppSettings::setValue(
        QStringLiteral("models/autoFlashIds"), offered ? QStringLiteral("13") : QStringLiteral("135"));
    // the offer's video cannot be fetched here; the offer works without it
    AppSettings::setValue(RewriteSettings::ProductSiteKey, QStringLiteral("http://127.0.0.1:9/"));
    ModalAnswerer modal;
    if (!answer.isEmpty())
        modal.click(answer);
    if (!rewrite) {
        modal.click(QStringLiteral("Image3")); // the problem-solved question closes
        modal.click(QStringLiteral("Image1")); // the protocol screen closes the run
    } else {
        answerKickOff(modal);
    }
    QTest::mouseClick(formEscolhaDispositivo->BtProsseguir, Qt::LeftButton);
    QCOMPARE(modal.screens, screens);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(m_steps->names(), rewrite ? QStringList{"regravacao"} : QStringList{});
    QCOMPARE(rvUtils->Servico.HasAutoFlashSucess, !rewrite);
    // the run ends either way: flashed, or at the kick-off's firmware link ("010")
    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(rvUtils->CloseprocessAlreadyCalled);
    // Two booleans compared: the code is 010 exactly when the run went on to the kick-off.
    QCOMPARE(TProtocol::CodigoErro() == QLatin1String("010"), rewrite);
    QCOMPARE(NewWaitForm->isVisible(), rewrite);
}

// The name has to be set before the family click, because the lists are built on entry. It is
// written as in the catalogue while the list shows capitals. Without it the list would start at
// Notebook Vita 14; with it the first model, Vita 15 Celeron, is loaded at once as id 202.
void TestDeviceChoice::notebookGroupIsPreselected()
{
    rvUtils->NotebookToSellect = QStringLiteral("Notebook Vita 15");
    choose(formEscolhaTipoSistema->notebook);
    auto *d = formEscolhaDispositivo;
    QCOMPARE(d->Mastermodel->currentText(), QStringLiteral("NOTEBOOK VITA 15"));
    QVERIFY(d->modelo->isVisible());
    QCOMPARE(d->modelo->currentText(), QStringLiteral("Vita 15 Celeron"));
    QCOMPARE(dm->Produtos.Integer(QStringLiteral("ID")), 202);
}

// Leaves the tablet family with the model list open and enters TV boxes, where nothing of it may
// remain.
void TestDeviceChoice::everyVisitRebuildsTheLists()
{
    choose(formEscolhaTipoSistema->BtnMobile);
    selectGroup(QStringLiteral("TABLET TAB 10"));
    QVERIFY(formEscolhaDispositivo->modelo->isVisible());
    QTest::mouseClick(formEscolhaDispositivo->Image1, Qt::LeftButton);
    QVERIFY(formEscolhaTipoSistema->isVisible());
    choose(formEscolhaTipoSistema->BtnTvBox);
    auto *d = formEscolhaDispositivo;
    QCOMPARE(d->Mastermodel->count(), 1);
    QCOMPARE(d->Mastermodel->currentText(), QStringLiteral("TV BOX STREAM"));
    QVERIFY(!d->modelo->isVisible());
    QCOMPARE(d->modelo->count(), 1);
    QVERIFY(d->label_smart->isVisible());
    ModalAnswerer modal;
    answerKickOff(modal);
    QTest::mouseClick(d->BtProsseguir, Qt::LeftButton);
    QCOMPARE(m_steps->names(), QStringList{QStringLiteral("regravacao")});
    QCOMPARE(rvUtils->Servico.Produto.ItemChipset, QStringLiteral("TvBox"));
    QCOMPARE(rvUtils->Servico.Produto.ItemModelo, QStringLiteral("TV Box Stream"));
}

void TestDeviceChoice::groupPictureFallsBackToNoImage()
{
    choose(formEscolhaTipoSistema->Image1);
    // no cached picture and no "no-image.png": the built-in picture shows
    QCOMPARE(formEscolhaDispositivo->GroupPicturePath(), rvUtils->Instalacao.ExecPath + QStringLiteral("no-image.png"));
    QCOMPARE(formEscolhaDispositivo->ImgDispositivo->pixmap().size(), QSize(380, 380));
    // with the working folder's picture, that one
    QImage noImage(100, 50, QImage::Format_RGB32);
    noImage.fill(Qt::gray);
    QVERIFY(noImage.save(rvUtils->Instalacao.ExecPath + QStringLiteral("no-image.png")));
    // Neo was current, so this is a real change and the picture is loaded again, now from the
    // saved file.
    selectGroup(QStringLiteral("SMARTPHONE ZAP"));
    // 100 x 50 grows by 3.8 until the width is 380, giving a height of 190.
    QCOMPARE(formEscolhaDispositivo->ImgDispositivo->pixmap().size(), QSize(380, 190));
}

// count decides which text names the product: with 1 the model text is ignored and the group's
// name is returned in catalogue spelling, with 2 the model text must match. Matching ignores case
// but needs the whole name, so TABLET and Tab 10 are refused although longer entries begin with
// them. The group is checked even when the model is valid, and empty lists match nothing.
void TestDeviceChoice::choiceRules_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<QString>("modelText");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("name");
    const QStringList g{"Tablet Kids 7", "Tablet Tab 10"};
    const QStringList m{"Tab 10 4G", "Tab 10 Wi-Fi"};
    QTest::newRow("one model: the group's name")
        << g << "TABLET KIDS 7" << QStringList{"Tablet Kids 7"} << "" << 1 << ""
        << "Tablet Kids 7";
    QTest::newRow("two models: the model's name") << g << "TABLET TAB 10" << m << "tab 10 wi-fi" << 2 << ""
                                                  << "Tab 10 Wi-Fi";
    QTest::newRow("unknown group") << g << "TABLET" << m << "Tab 10 4G" << 2 << "Produto inválido"
                                   << "";
    QTest::newRow("unknown model") << g << "TABLET TAB 10" << m << "Tab 10" << 2 << "Produto inválido"
                                   << "";
    QTest::newRow("empty lists") << QStringList{} << "" << QStringList{} << "" << 0 << "Produto inválido"
                                 << "";
}

void TestDeviceChoice::choiceRules()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, groupText);
    QFETCH(QStringList, models);
    QFETCH(QString, modelText);
    QFETCH(int, count);
    QFETCH(QString, error);
    QFETCH(QString, name);
    // error and modelName exclude each other in these rows: one is empty when the other is filled.
    const auto c = DeviceChoiceRules::Check(groups, groupText, models, modelText, count);
    QCOMPARE(c.error, error);
    QCOMPARE(c.modelName, name);
}

QTEST_MAIN(TestDeviceChoice)
#include "tst_devicechoice.moc"
