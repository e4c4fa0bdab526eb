/*
 * Exercises the main window and the screens shown in it, with a TestPlatform in place of the
 * computer's registry and shell. A fresh platform and a fresh set of screens surround each test
 * run, and the tests reach them through global pointers such as formPrincipal and rvUtils. Dialogs
 * block their caller, so a test queues its answers in a ModalAnswerer before the action that opens
 * the dialog, then checks what was recorded. Table-driven tests take their rows from the slot of
 * the same name ending in _data.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Registry.h"
#include "protocol/TformCadastraClienteCpf.h"
#include "shell/FirstScreenChoice.h"
#include "widgets/PictureButton.h"
#include "widgets/StagePanel.h"
#include "shell/TFormShow.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformMsg.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mainWindowLayout();
    void formShowFillsLabels();
    void unknownCustomerIsAskedFirst();
    void msgPadrao_data();
    void msgPadrao();
    void modalScreenCoversTheStage();
    void exibirFormReplacesScreens();
    void exibirFormSameScreenTwice();
    void resetShortcut_data();
    void resetShortcut();
    void collectionPointShortcutIsNotHandled();
    void closeButtonEndsRunOnce();
    void linkPicturesOpenConfiguredPages();
    void firstScreen_data();
    void firstScreen();
    void waitScreenShowsPictureOrNothing();

private:
    // Qt Test calls init and cleanup around each data row as well as each plain test, so recorded
    // pages, started programs and registry keys do not carry over.
    std::unique_ptr<TestPlatform> m_platform;
};

void TestShell::init()
{
    // The platform comes first so that the screens are built with it already in place.
    m_platform = std::make_unique<TestPlatform>();
    CreateScreens();
}

void TestShell::cleanup()
{
    // Reverse order of init: the screens go while the platform they were built on still exists.
    DestroyScreens();
    m_platform.reset();
}

void TestShell::mainWindowLayout()
{
    // The four strips below stack without gap or overlap: 92 + 469 + 33 + 83 = 677, with each
    // strip starting where the one above ends (92, 561, 594).
    QCOMPARE(formPrincipal->size(), QSize(977, 677));
    // A frameless window has no system title bar, so its whole 977 x 677 area is left to the
    // strips.
    QVERIFY(formPrincipal->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(formPrincipal->windowTitle(), QStringLiteral("Restovo"));
    QCOMPARE(formPrincipal->imgsuperior->geometry(), QRect(0, 0, 977, 92));
    QCOMPARE(formPrincipal->panelStage->geometry(), QRect(0, 92, 977, 469));
    QCOMPARE(formPrincipal->panelMessage->geometry(), QRect(0, 561, 977, 33));
    QCOMPARE(formPrincipal->imgrodape->geometry(), QRect(0, 594, 977, 83));
    QCOMPARE(formPrincipal->BtnDotClose->size(), QSize(20, 20));
    for (PictureButton *b :
        {formPrincipal->Image1, formPrincipal->Image2, formPrincipal->Image3, formPrincipal->Image4})
        QCOMPARE(b->size(), QSize(31, 31));
}

void TestShell::formShowFillsLabels()
{
    // Both values are set before show(), because showing the window is what copies them into the
    // labels. The CR LF between the two lines arrives in the label as a single LF.
    rvUtils->Instalacao.OSInfo = QStringLiteral("Microsoft Windows 10 Pro - 64 bits\r\n10.0.19045 (18)");
    rvUtils->Instalacao.ExecVersion = QStringLiteral("3.1.0.7");
    formPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(formPrincipal));
    QCOMPARE(formPrincipal->Lwindows->text(), QStringLiteral("Microsoft Windows 10 Pro - 64 bits\n10.0.19045 (18)"));
    QCOMPARE(formPrincipal->lversao->text(), QStringLiteral("Versão: 3.1.0.7"));
}

void TestShell::unknownCustomerIsAskedFirst()
{
    // Nothing about a customer is stored on the fresh platform, so showing the window leads to the
    // identification screen, as in the "customer unknown" row of firstScreen_data.
    formPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(formPrincipal));
    QCOMPARE(formPrincipal->Fs.atual.data(), static_cast<QWidget *>(formCadastraClienteCpf));
    QCOMPARE(formCadastraClienteCpf->parentWidget(), formPrincipal->panelStage);
    QVERIFY(formCadastraClienteCpf->isVisible());
}

void TestShell::msgPadrao_data()
{
    // A question is true only when answered with BtnSim; closing it another way counts as no. An
    // information message has nothing to refuse, so it is true however it is closed.
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("answer"); // button to click, or empty to close otherwise
    QTest::addColumn<bool>("expected");
    QTest::newRow("question yes") << true << "BtnSim" << true;
    QTest::newRow("question no") << true << "BtnNao" << false;
    QTest::newRow("question closed otherwise") << true << "" << false;
    QTest::newRow("information OK") << false << "BtnOk" << true;
    QTest::newRow("information closed otherwise") << false << "" << true;
}

void TestShell::msgPadrao()
{
    QFETCH(bool, question);
    QFETCH(QString, answer);
    QFETCH(bool, expected);
    ModalAnswerer modal;
    // MsgPadrao does not return until its dialog closes, so this callback is registered beforehand
    // and runs while that call is still waiting.
    modal.then([question, answer](QDialog *d) {
        auto *msg = static_cast<TformMsg *>(d);
        QCOMPARE(msg->BtnSim->isVisible(), question);
        QCOMPARE(msg->BtnNao->isVisible(), question);
        QCOMPARE(msg->BtnOk->isVisible(), !question);
        // reject() takes the same path as pressing Escape. Otherwise the button is looked up by
        // its object name, which therefore has to match the text in the data row.
        if (answer.isEmpty())
            d->reject();
        else
            QTest::mouseClick(d->findChild<QAbstractButton *>(answer), Qt::LeftButton);
    });
    QCOMPARE(rvUtils->MsgPadrao(QStringLiteral("Deseja continuar ?"), question), expected);
    QCOMPARE(modal.messages, QStringList{QStringLiteral("Deseja continuar ?")});
    // Nothing left in the queue proves that the dialog really opened and used its answer.
    QCOMPARE(modal.pending(), 0);
}

void TestShell::modalScreenCoversTheStage()
{
    formPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(formPrincipal));
    // Moving the window away from the screen corner separates stage coordinates from screen
    // coordinates. With the window at 40,30 the stage, 92 pixels down, starts at 40,122.
    formPrincipal->move(40, 30);
    ModalAnswerer modal;
    modal.click(QStringLiteral("BtnOk"));
    rvUtils->MsgPadrao(QStringLiteral("x"), false);
    QCOMPARE(modal.geometries.size(), 1);
    const QRect stageOnScreen(formPrincipal->panelStage->mapToGlobal(QPoint(0, 0)), formPrincipal->panelStage->size());
    QCOMPARE(modal.geometries.first(), stageOnScreen);
}

void TestShell::exibirFormReplacesScreens()
{
    QWidget first, second;
    // Given the stage itself there is no screen to leave, so the new one becomes both atual and
    // anterior.
    formPrincipal->Fs.ExibirForm(formPrincipal->panelStage, &first);
    QCOMPARE(formPrincipal->Fs.atual.data(), &first);
    QCOMPARE(formPrincipal->Fs.anterior.data(), &first);
    QCOMPARE(first.parentWidget(), formPrincipal->panelStage);
    QCOMPARE(first.geometry(), QRect(0, 0, 977, 469));

    // Given a screen instead of a panel, the new screen goes into the panel that holds the old
    // one, and the old one is hidden and remembered as anterior.
    formPrincipal->Fs.ExibirForm(&first, &second);
    QCOMPARE(formPrincipal->Fs.atual.data(), &second);
    QCOMPARE(formPrincipal->Fs.anterior.data(), &first);
    QVERIFY(first.isHidden());
    QVERIFY(!second.isHidden());
    QCOMPARE(second.parentWidget(), formPrincipal->panelStage);
    QCOMPARE(second.geometry(), QRect(0, 0, 977, 469));
    QCOMPARE(second.palette().color(QPalette::Window), QColor(Qt::white));
    // A parent widget deletes its children, and these two live on the stack, so they are taken off
    // the stage before it is torn down.
    second.setParent(nullptr);
    first.setParent(nullptr);
}

void TestShell::exibirFormSameScreenTwice()
{
    QWidget screen;
    formPrincipal->Fs.ExibirForm(formPrincipal->panelStage, &screen);
    // The shift makes the second call prove something: the screen has to be laid out again at 0,0.
    // Hiding the old screen after showing the new one would fail here, since both are the same
    // widget.
    screen.move(5, 5);
    formPrincipal->Fs.ExibirForm(&screen, &screen);
    QVERIFY(!screen.isHidden());
    QCOMPARE(screen.parentWidget(), formPrincipal->panelStage);
    QCOMPARE(screen.geometry(), QRect(0, 0, 977, 469));
    QCOMPARE(formPrincipal->Fs.atual.data(), &screen);
    QCOMPARE(formPrincipal->Fs.anterior.data(), &screen);
    screen.setParent(nullptr);
}

void TestShell::resetShortcut_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("reset");
    QTest::newRow("no") << "BtnNao" << false;
    QTest::newRow("yes") << "BtnSim" << true;
}

void TestShell::resetShortcut()
{
    QFETCH(QString, answer);
    QFETCH(bool, reset);
    auto *reg = m_platform->registry;
    // Writing a flag creates the key, so its absence afterwards can only come from the reset.
    reg->writeFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), true);
    formPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(formPrincipal));
    ModalAnswerer modal;
    modal.click(answer);
    // Only the "yes" row opens a second screen. It is answered by its own click and adds no text
    // to modal.messages, so that list is the same in both rows.
    if (reset)
        modal.click(QStringLiteral("Image1")); // the protocol screen ends the run
    QTest::keyClick(formPrincipal, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.messages,
        QStringList{QStringLiteral("Reiniciar informações de registro do Restovo Desktop ? Esse procedimento "
                                   "fará com que o sistema baixe novamente os drivers de sistema")});
    QCOMPARE(reg->keyExists(RegistryKeys::restovo), !reset);
    QCOMPARE(AppLifetime::terminateRequested(), reset);
    QCOMPARE(rvUtils->CloseprocessAlreadyCalled, reset);
}

void TestShell::collectionPointShortcutIsNotHandled()
{
    QSignalSpy spy(formPrincipal, &TformPrincipal::CollectionPointShortcut);
    // The signal is emitted, yet the result stays false, so the key is not reported as consumed.
    // Dropping Alt or pressing B emits nothing, which keeps the count at 1.
    QCOMPARE(formPrincipal->AppShortCut(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier), false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(formPrincipal->AppShortCut(Qt::Key_A, Qt::ControlModifier), false);
    QCOMPARE(formPrincipal->AppShortCut(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier), false);
    QCOMPARE(spy.count(), 1);
}

void TestShell::closeButtonEndsRunOnce()
{
    ModalAnswerer modal;
    modal.click(QStringLiteral("Image5")); // "Voltar ao início" asks for a restart
    QTest::mouseClick(formPrincipal->BtnDotClose, Qt::LeftButton);
    // One answer is queued for two clicks. The second click must open no further protocol screen
    // and start no second program.
    QTest::mouseClick(formPrincipal->BtnDotClose, Qt::LeftButton);
    QVERIFY(AppLifetime::terminateRequested());
    QCOMPARE(modal.screens, QStringList{QStringLiteral("ShowProtocol")});
    QCOMPARE(m_platform->shell->started.size(), 1);
}

void TestShell::linkPicturesOpenConfiguredPages()
{
    for (PictureButton *b :
        {formPrincipal->Image1, formPrincipal->Image2, formPrincipal->Image3, formPrincipal->Image4})
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(m_platform->shell->opened.size(), 4);
    // removeDuplicates() returns how many entries it removed, so 0 means four different pages.
    QCOMPARE(m_platform->shell->opened.removeDuplicates(), 0);
    for (const QString &url : m_platform->shell->opened)
        QVERIFY(url.startsWith(QStringLiteral("https://")));
}

void TestShell::firstScreen_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("atMode");
    QTest::addColumn<bool>("atRegistered");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("expected");
    const int upd = int(FirstScreen::UpdateSystem), reg = int(FirstScreen::CollectionPointRegistration),
              cus = int(FirstScreen::CustomerIdentification), menu = int(FirstScreen::SystemTypeMenu);
    // Decisions are taken in a fixed order: the update first, then atMode with its registration,
    // and the customer only outside atMode. The values a row does not depend on are chosen to pull
    // towards another screen.
    QTest::newRow("update wins over everything") << true << true << false << false << upd;
    QTest::newRow("update wins, customer known") << true << false << false << true << upd;
    QTest::newRow("point not registered") << false << true << false << false << reg;
    QTest::newRow("point registered skips customer") << false << true << true << false << menu;
    QTest::newRow("customer unknown") << false << false << false << false << cus;
    QTest::newRow("customer known or never again") << false << false << false << true << menu;
}

void TestShell::firstScreen()
{
    QFETCH(bool, update);
    QFETCH(bool, atMode);
    QFETCH(bool, atRegistered);
    QFETCH(bool, customer);
    QFETCH(int, expected);
    // The braces fill the argument by position and all four values are bool, so a swapped pair
    // would still compile.
    QCOMPARE(int(ChooseFirstScreen({update, atMode, atRegistered, customer})), expected);
}

void TestShell::waitScreenShowsPictureOrNothing()
{
    QTemporaryDir dir;
    QImage img(800, 400, QImage::Format_RGB32);
    // Red marks this picture, so it can be recognised if it is still on screen after the next
    // call.
    img.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("tablet.png"));
    QVERIFY(img.save(file));
    NewWaitForm->SetDevicePicture(file);
    // The picture is scaled with its proportions kept: 800 to 380 is a factor of 0.475, and 400 x
    // 0.475 = 190.
    QCOMPARE(NewWaitForm->ImgDispositivo->pixmap().size(), QSize(380, 190));
    NewWaitForm->SetDevicePicture(dir.filePath(QStringLiteral("missing.png")));
    const QImage shown = NewWaitForm->ImgDispositivo->pixmap().toImage();
    QVERIFY(!shown.isNull()); // the built-in picture, never the last device's
    QVERIFY(shown.pixelColor(shown.width() / 2, 5) != QColor(Qt::red));
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
