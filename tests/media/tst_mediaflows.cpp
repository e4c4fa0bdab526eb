/*
 * Tests that drive the media screens by clicking their real buttons against a fake platform, then
 * check what reached the drive folder, the shell, the protocol and the log. A typical test writes
 * a package into ISODir, fills the product fields of rvUtils, offers a drive, runs the detection
 * and then the first step, and clicks through. The detection has to come before the step, because
 * it fills the list of drives that the step's screen shows. Modal dialogs are answered by one
 * handler, which records their names and texts in two lists the tests read afterwards. Screens,
 * rvUtils and Log are globals, so each row starts from screens built anew in init() and torn down
 * in cleanup().
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "media/DriveConfirmation.h"
#include "media/MediaSettings.h"
#include "media/PendriveDetection.h"
#include "media/TFormSucessTelas.h"
#include "media/TFormTelasStep1.h"
#include "media/TFormTelasStep2.h"
#include "media/TFormWin10Step1.h"
#include "media/TFormWin10Step2.h"
#include "media/TFormWin10Step3.h"
#include "media/TFormWin10Sucesso.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxWmi.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/FlowEntryPoints.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "support/RarWriter.h"
#include "support/TestPlatform.h"
#include "support/ZipWriter.h"
#include "widgets/ModalScreen.h"
#include "widgets/PictureButton.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The Windows 10 / TV-box and display media flows through their screens, in
// the program's own wiring: drive search, the drive as typed, the
// preparation's commands, what lands on the drive and how each flow ends.
class TestMediaFlows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each data row where
    // there is a _data slot, so no row starts on another row's screens.
    void init();
    void cleanup();
    void win10Media_data();
    void win10Media();
    void telasMedia_data();
    void telasMedia();
    void warningsAndManuals();
    void largeMediaModels_data();
    void largeMediaModels();
    void win10MediaOnALabDrive_data();
    void win10MediaOnALabDrive();
    void refusedOrFailedPreparationEndsWithoutCopy_data();
    void refusedOrFailedPreparationEndsWithoutCopy();
    void onlyAnOfferedDriveIsChosen();
    void displayMediaNeverGoesIntoAFolder();

private:
    // With RESTOVO_SCREENS_DIR set, the pictures of docs/screens are written there.
    static void shot(const QString &name, QWidget *w = nullptr);
    // Installs the handler that stands in for the user at modal dialogs. Without an answer, a
    // dialog run modally would block the click() that opened it.
    void answerScreens();
    void setDrive(const QString &name, double gib, qint64 freeBytes);
    // The folder that plays the removable drive; its path also serves as the drive's name. Nothing
    // is put between the two parts, so workingFolder() has to end with a separator.
    QString drive() const { return m_platform->workingFolder() + QStringLiteral("pendrive"); }
    // Has to outlive the screens: cleanup() destroys them first and resets this last.
    std::unique_ptr<TestPlatform> m_platform;
    // Object names of the modal dialogs in the order they came up. Finding "ShowProtocol" here is
    // how the tests see that a flow ended in failure.
    QStringList m_screens;
    // Texts of the "mensagem" labels, in order. Tests compare the whole list or its size, so one
    // unexpected message fails them.
    QStringList m_messages;
};

void TestMediaFlows::init()
{
    // The platform and the clock are in place before CreateScreens(), so that screens which use
    // them while starting up get the test ones.
    m_platform = std::make_unique<TestPlatform>();
    Platform::setClock(std::make_unique<ScaledClock>(50));
    CreateScreens();
    formPrincipal->show();
    m_platform->shell->executed.clear(); // the start-up's own commands
    // the dispatcher leaves the waiting screen on the stage
    QCoreApplication::processEvents();
    // ExibirForm takes the widget to leave and the screen to show. When no screen is current, the
    // empty stage panel stands in as the one to leave.
    if (formPrincipal->Fs.atual)
        formPrincipal->Fs.ExibirForm(formPrincipal->Fs.atual.data(), NewWaitForm);
    else
        formPrincipal->Fs.ExibirForm(formPrincipal->panelStage, NewWaitForm);
    // One test object serves all rows, so the lists still hold the previous row's entries until
    // they are cleared here.
    m_screens.clear();
    m_messages.clear();
    QDir().mkpath(drive());
    QDir().mkpath(rvUtils->Instalacao.ISODir);
    answerScreens();
}

void TestMediaFlows::cleanup()
{
    // The handler captures this and writes to the lists; it is removed first so that a dialog
    // opened during the teardown does not reach it.
    ModalDriver::setHandler({});
    DestroyScreens();
    m_platform.reset();
}

void TestMediaFlows::shot(const QString &name, QWidget *w)
{
    // Unset and empty count the same: no picture is taken and the tests run as usual. The folder
    // must already exist, as saving a picture does not create it.
    const QString dir = qEnvironmentVariable("RESTOVO_SCREENS_DIR");
    if (dir.isEmpty())
        return;
    // Pending layout and paint events run first, so the grab shows the screen as it now stands.
    // Without a widget, the main window is taken.
    QCoreApplication::processEvents();
    (w ? w : formPrincipal)->grab().save(dir + QLatin1Char('/') + name);
}

void TestMediaFlows::answerScreens()
{
    // Answers depend on the dialog's object name: formMsg gets a yes or an OK, ShowProtocol is
    // closed by its picture button, and an unknown dialog is rejected. FormWin10Step3 is neither
    // clicked nor rejected, since the copy runs inside it; its picture is queued with the dialog
    // as context, so it is dropped if the dialog is gone by then.
    ModalDriver::setHandler([this](QDialog *d) {
        m_screens << d->objectName();
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
            m_messages << label->text();
        // Rejects the dialog when the named button does not exist, so a renamed button shows up as
        // a failed check and not as a test that hangs.
        auto click = [d](const char *name) {
            if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                d->reject();
        };
        // last() is this dialog's own text only because formMsg has a "mensagem" label; it must
        // keep one.
        if (d->objectName() == QLatin1String("formMsg")) {
            if (m_messages.last().contains(QStringLiteral("1gb")))
                shot(QStringLiteral("37-telas-falha-espaco.png"), d);
            // a question is answered yes
            auto *yes = d->findChild<QAbstractButton *>(QStringLiteral("BtnSim"));
            // isVisibleTo(d) tells whether the button would show along with its dialog, so the
            // answer is right even if the dialog itself is not on screen yet.
            click(yes && yes->isVisibleTo(d) ? "BtnSim" : "BtnOk");
        } else if (d->objectName() == QLatin1String("FormWin10Step3"))
            QTimer::singleShot(0, d, [d] { shot(QStringLiteral("32-win10-progresso.png"), d); });
        else if (d->objectName() == QLatin1String("ShowProtocol"))
            click("Image1");
        else
            d->reject();
        // the progress screen works on its own and closes itself
    });
}

// The size is in GiB and the free room in bytes. For example, 7.45 GiB is about 7,999,000,000
// bytes, the usual "8 GB" stick.
void TestMediaFlows::setDrive(const QString &name, double gib, qint64 freeBytes)
{
    m_platform->wmi->setRemovableDrive(name, gib, freeBytes);
}

void TestMediaFlows::win10Media_data()
{
    // The rows cover both archive formats and both burn modes. The overall bar is expected only
    // when the package has more than one file.
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("overallShown");
    QTest::newRow("TV-box media, ZIP in capitals") << 10 << "TVBOX.ZIP" << 2 << true;
    QTest::newRow("Windows 10 media, RAR of one file hides the overall bar") << 5 << "win10.rar" << 1 << false;
    QTest::newRow("Windows 10 media, RAR of several files") << 5 << "win10.rar" << 3 << true;
}

// Runs the Windows 10 flow from detection to the success screen, with a shell that only records
// commands. The drive folder is therefore not really wiped or formatted, and what is found in it
// comes from the copy.
void TestMediaFlows::win10Media()
{
    QFETCH(int, burnMode);
    QFETCH(QString, package);
    QFETCH(int, files);
    QFETCH(bool, overallShown);
    // The suffix test below is case-sensitive: "TVBOX.ZIP" takes the ZIP writer, and "win10.rar"
    // falls to the RAR writer.
    const QString path = rvUtils->Instalacao.ISODir + package;
    if (package.endsWith(QLatin1String(".ZIP"))) {
        ZipWriter z;
        // Sizes grow with the index: three files get 1000, 2000 and 3000 bytes. A file unpacked
        // under another's name would then fail the size check at the end.
        for (int i = 0; i < files; ++i)
            z.addFile(QStringLiteral("sources/f%1.wim").arg(i), QByteArray(1000 * (i + 1), 'z'));
        QVERIFY(z.save(path));
    } else {
        RarWriter r;
        for (int i = 0; i < files; ++i)
            r.addFile(QStringLiteral("sources/f%1.wim").arg(i), QByteArray(1000 * (i + 1), 'r'));
        QVERIFY(r.save(path));
    }
    // The link has to end in the name of the package written to ISODir above; the host part is
    // made up.
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/media/") + package;
    rvUtils->Servico.Produto.ItemBurnmode = burnMode;
    rvUtils->Servico.Produto.ItemCodigo = QStringLiteral("BNB99");
    setDrive(drive(), 7.45, 8000000000);

    QVERIFY(flowEntryPoints().DetectaPendriveWin10());
    // Checked before the first step is called, which pins down that the detection itself fills the
    // list.
    QCOMPARE(FormWin10Step1->LetraUnidade->currentData().toString(), drive());
    flowEntryPoints().Win10MediaStep1();
    QVERIFY(FormWin10Step1->isVisible());
    shot(QStringLiteral("30-win10-passo1.png"));
    // Continuing stores the chosen drive in rvUtils, from where the second step takes it.
    FormWin10Step1->btContinuar->click();
    QCOMPARE(rvUtils->UnidadeWin10DoisPontos, drive());
    QVERIFY(FormWin10Step2->isVisible());
    QVERIFY(!FormWin10Step2->Image2->isVisible()); // no process manual for this product
    shot(QStringLiteral("31-win10-passo2.png"));
    // This click returns only after the preparation and the copy are over, as the progress dialog
    // is modal. That is why success is checked at once, without QTRY_VERIFY.
    FormWin10Step2->Bt01->click();
    QVERIFY(FormWin10Sucesso->isVisible());
    shot(QStringLiteral("33-win10-sucesso.png"));

    // the four scripts, in the working folder, then the label twice (after the
    // preparation and after the copy); for Windows 10 media the legacy boot
    // code after the first label, where the boot-sector tool would run
    QStringList commands;
    // Name and parameters are joined as recorded, so the blank after "diskpart.exe" in the
    // expected texts has to come from one of the two. The scripts are named without a path, which
    // works only with ExecPath as the working folder.
    for (const auto &e : m_platform->shell->executed) {
        commands << e.fileName + e.parameters;
        QCOMPARE(e.workingDir, rvUtils->Instalacao.ExecPath);
        QVERIFY(e.hide);
    }
    const QString label = QStringLiteral("diskpart.exe /label: \"%1/\" WINPE").arg(drive());
    QStringList expected{QStringLiteral("diskpart.exe /s: DiskPartRest1.txt"),
        QStringLiteral("diskpart.exe /s: DiskPartRest2.txt"), QStringLiteral("diskpart.exe /s: DiskPartRest3.txt"),
        QStringLiteral("diskpart.exe /s: DiskPartRest4.txt"), label};
    // Burn mode 5 expects seven commands: four scripts, label, boot code, label. Burn mode 10
    // expects six, without the boot code.
    if (burnMode == 5)
        expected << QStringLiteral("diskpart.exe /bootcode: \"%1/\"").arg(drive());
    expected << label;
    QCOMPARE(commands, expected);
    // The script is still in ExecPath after the flow. It is compared byte for byte, in the local
    // 8-bit encoding and with CRLF line ends.
    QFile script(rvUtils->Instalacao.ExecPath + QStringLiteral("DiskPartRest1.txt"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QCOMPARE(
        script.readAll(), (QStringLiteral("SELECT VOLUME ") + drive() + QStringLiteral("\r\nCLEAN\r\n")).toLocal8Bit());
    // the package's files on the drive root
    for (int i = 0; i < files; ++i)
        QCOMPARE(QFileInfo(drive() + QStringLiteral("/sources/f%1.wim").arg(i)).size(), qint64(1000 * (i + 1)));
    QCOMPARE(FormWin10Step3->OverallShown(), overallShown);
    QVERIFY(m_messages.isEmpty());
    // "01" is the status of a finished flow; the tests of failed ones expect "02" along with an
    // error code.
    QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
    QCOMPARE(Log->record().status, QStringLiteral("pendrive windows 10"));
    QVERIFY(rvUtils->IschamarPostoColeta);
    QVERIFY(!FormWin10Sucesso->Image2->isVisible()); // outside Win10ManualModels
}

void TestMediaFlows::telasMedia_data()
{
    // The image is 4096 bytes long, so 1 free byte is too little and 1 << 30 (1,073,741,824) is
    // ample. The RAR row is expected to succeed even with 0 given as free room. A value of -1 also
    // makes the test delete the drive folder before the copy.
    QTest::addColumn<QString>("package");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<bool>("success");
    QTest::newRow("image file copied whole") << "update.img" << qint64(1) << false;
    QTest::newRow("image file with room") << "update.img" << qint64(1 << 30) << true;
    QTest::newRow("RAR in capitals unpacked") << "TELA.RAR" << qint64(0) << true;
    QTest::newRow("drive unplugged before the copy") << "update.img" << qint64(-1) << false;
}

// Runs the display flow for an image file, which is copied under its own name, and for a RAR,
// which is unpacked with its inner folders.
void TestMediaFlows::telasMedia()
{
    QFETCH(QString, package);
    QFETCH(qint64, freeBytes);
    QFETCH(bool, success);
    const QString path = rvUtils->Instalacao.ISODir + package;
    if (package.endsWith(QLatin1String(".RAR"))) {
        RarWriter r;
        r.addFile(QStringLiteral("upgrade/tela.bin"), "T");
        QVERIFY(r.save(path));
    } else {
        // The file is closed, and so flushed, when f leaves this block, before the flow reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'i'));
    }
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/telas/") + package;
    rvUtils->Servico.Produto.ItemBurnmode = 15;
    setDrive(drive(), 2.0, freeBytes);
    QVERIFY(flowEntryPoints().DetectaPendriveTelas());
    flowEntryPoints().TelasStep1();
    shot(QStringLiteral("34-telas-passo1.png"));
    // Removed only after the detection has offered the drive, so the loss is met at the copy and
    // not in the search.
    if (freeBytes < 0)
        QVERIFY(QDir(drive()).removeRecursively());
    FormTelasStep1->btContinuar->click();
    QVERIFY(FormTelasStep2->isVisible());
    shot(QStringLiteral("35-telas-copia.png"));
    if (success) {
        // The success screen comes up after the click has returned, so the test keeps processing
        // events until it is visible or the wait times out.
        QTRY_VERIFY(FormSucessTelas->isVisible());
        shot(QStringLiteral("36-telas-sucesso.png"));
        QCOMPARE(TProtocol::Status(), QStringLiteral("01"));
        QCOMPARE(Log->record().status, QStringLiteral("Telas-Sucesso"));
        QVERIFY(rvUtils->Servico.ShowProblemSolved);
        QVERIFY(QFile::exists(drive()
            + (package.endsWith(QLatin1String(".RAR")) ? QStringLiteral("/upgrade/tela.bin")
                                                       : QStringLiteral("/update.img"))));
    } else {
        // ShowProtocol marks the end of a failed flow; status, code and message are read only
        // after it has come up. Lack of room and a missing drive are expected to give the same
        // message and the same code, 018.
        QTRY_VERIFY(m_screens.contains(QStringLiteral("ShowProtocol")));
        QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
        QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("018"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("pelo menos 1gb livre")));
        QCOMPARE(Log->record().status, QStringLiteral("Telas-CanceladaPorUsuario"));
        QVERIFY(!QFile::exists(drive() + QStringLiteral("/update.img")));
    }
}

// The Windows media of these models need a 16 GB drive (the device choice
// asks for one); the set is a comma-separated list in the settings file.
void TestMediaFlows::largeMediaModels_data()
{
    // The setting may be a list or one text. "NB1503, NB1600" has to be split at the comma and the
    // blank before NB1600 dropped for that row to match. Likewise "nb1600 " and " nb1600" match
    // only when both sides are trimmed. An empty code matches nothing.
    QTest::addColumn<QVariant>("setting"); // invalid: not in the settings file
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("large");
    QTest::newRow("not configured") << QVariant() << "NB1503" << false;
    QTest::newRow("in the list") << QVariant(QStringList{"NB1503", "nb1600"}) << "NB1503" << true;
    QTest::newRow("case and blanks") << QVariant(QStringList{" NB1503", "nb1600 "}) << " nb1600" << true;
    QTest::newRow("one text") << QVariant(QStringLiteral("NB1503, NB1600")) << "NB1600" << true;
    QTest::newRow("another model") << QVariant(QStringList{"NB1503"}) << "NB1501" << false;
    QTest::newRow("no product code") << QVariant(QStringList{"NB1503"}) << "" << false;
}

void TestMediaFlows::largeMediaModels()
{
    QFETCH(QVariant, setting);
    QFETCH(QString, codigo);
    QFETCH(bool, large);
    // Written before load() is called, since the object it returns is what answers the question.
    // An invalid variant leaves the key untouched.
    if (setting.isValid())
        AppSettings::setValue(AppSettings::Keys::win10LargeMediaModels, setting);
    QCOMPARE(MediaSettings::load().isLargeMedia(codigo), large);
}

// Reads model names from the settings instead of spelling them out, so the test follows a change
// of the defaults. It sets the product code by hand and steps between screens without preparing a
// drive.
void TestMediaFlows::warningsAndManuals()
{
    // the configured models (the built-in defaults here)
    const MediaSettings cfg = MediaSettings::load();
    // In lower case on purpose: the warning has to come whatever the case of the product code.
    rvUtils->Servico.Produto.ItemCodigo = cfg.win10SsdWarningModel.toLower();
    // A drive is put straight into the list, without a detection; with an empty list, continuing
    // would stop at the message asking for a choice.
    FormWin10Step1->SetDrives({{drive(), drive()}});
    flowEntryPoints().Win10MediaStep1();
    FormWin10Step1->btContinuar->click();
    QCOMPARE(m_messages,
        QStringList{QStringLiteral("Atenção caso seu notebook seja o ") + cfg.win10SsdSecondModel
            + QStringLiteral(", RETIRE seu SSD externo antes de continuar")});
    QVERIFY(!FormWin10Step2->Image2->isVisible());

    rvUtils->Servico.Produto.ItemCodigo = cfg.win10ProcessManualModel;
    // The manual button is decided when the screen is shown, so a new product code has no effect
    // until it is hidden and shown again.
    FormWin10Step2->hide();
    FormWin10Step2->show();
    QVERIFY(FormWin10Step2->Image2->isVisible());

    // a manual model: the button shows; no file or no viewer gives the message
    m_messages.clear();
    // The second model of the list; value(1) gives an empty text instead of failing when the list
    // is shorter.
    rvUtils->Servico.Produto.ItemCodigo = cfg.win10ManualModels.value(1);
    formPrincipal->Fs.ExibirForm(FormWin10Step2, FormWin10Sucesso);
    QVERIFY(FormWin10Sucesso->Image2->isVisible());
    FormWin10Sucesso->Image2->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("não localizamos um leitor de PDF... impossível abrir o manual")});
    // The manual is looked up by model in ExecPath, as "ManualWin10.", the model and ".pdf". An
    // empty file is enough here, because the fake shell only records what it is asked to open.
    const QString manual = rvUtils->Instalacao.ExecPath + QStringLiteral("ManualWin10.")
        + cfg.win10ManualModels.value(1) + QStringLiteral(".pdf");
    QFile pdf(manual);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    FormWin10Sucesso->Image2->click();
    // Exactly one entry after two clicks: the first, with no file there, did not get as far as the
    // shell. The message count of 1 below shows that the second click added no message.
    QCOMPARE(m_platform->shell->opened, QStringList{manual});
    QCOMPARE(m_messages.size(), 1);

    // The model is recognised in lower case, and its file name carries the code in lower case too;
    // another model gets the general manual.
    QCOMPARE(cfg.telasManual(cfg.telasManualModel.toLower()),
        QStringLiteral("atualizacao") + cfg.telasManualModel.toLower() + QStringLiteral(".pdf"));
    QCOMPARE(cfg.telasManual(QStringLiteral("OUTRO")), QStringLiteral("atualizacaotelasRV.pdf"));
}

void TestMediaFlows::win10MediaOnALabDrive_data()
{
    // An "offered" value that begins with a slash is taken as a device name; otherwise it is a
    // path below the lab folder. The messages are only the beginnings of the expected texts.
    QTest::addColumn<QString>("fs");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("FAT32 drive") << "fat32"
                                 << "media/PENDRIVE" << QStringList{} << "BNB99";
    // recovered: offered by its device, copied to where it is mounted afterwards
    QTest::newRow("drive without a file system, recovered")
        << "none"
        << "/dev/sdb" << QStringList{QStringLiteral("Foi encontrado um pendrive Danificado")} << "BNB99";
    // an NTFS model whose files all fit FAT32 gets FAT32, which UEFI firmware reads
    QTest::newRow("NTFS model, every file fits FAT32") << "fat32"
                                                       << "media/PENDRIVE" << QStringList{} << "BNB21";
}

// Runs the flow with the real shell and drive search on an image file, then reads that image with
// outside tools. Where one of the tools is not in the three system folders searched, the test is
// skipped, not failed.
void TestMediaFlows::win10MediaOnALabDrive()
{
    QFETCH(QString, fs);
    QFETCH(QString, offered);
    QFETCH(QStringList, messages);
    QFETCH(QString, codigo);
    // The whole flow as a user runs it on the lab: the real shell finds our
    // diskpart in the working folder, which prepares the drive's image file.
    for (const char *tool : {"sfdisk", "mkfs.fat", "mcopy", "blkid"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/sbin", "/usr/bin"}).isEmpty())
            QSKIP("fdisk, dosfstools and mtools are needed (scripts/install-deps.sh)");
    // RESTOVO_BINARY_DIR has to name the build folder, where the lab tool is found under
    // tools/lab.
    const QString bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
    QTemporaryDir labDir;
    // Runs one lab command and returns its exit code. The lab folder goes only into the child's
    // environment here; this process gets it further down.
    auto lab = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("RESTOVO_LAB_ROOT"), labDir.path());
        p.setProcessEnvironment(e);
        p.start(bin + QStringLiteral("/tools/lab/restovo-lab"), args);
        p.waitForFinished(60000);
        return p.exitCode();
    };
    QCOMPARE(
        lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("8G"), fs, QStringLiteral("PENDRIVE")}), 0);
    QCOMPARE(lab({QStringLiteral("install-adb"), rvUtils->Instalacao.ExecPath}), 0);
    // Set in this process too, so that the diskpart started later by the shell inherits it and
    // works on the same lab folder. It is taken out again once the flow is over.
    qputenv("RESTOVO_LAB_ROOT", labDir.path().toUtf8());
    // From here the platform's fake drive search and shell are replaced, so results have to be
    // read from the drive and not from m_platform->shell->executed.
    Platform::setWmi(std::make_unique<LinuxWmi>(QStringLiteral("/"), labDir.path()));
    Platform::setShell(std::make_unique<LinuxShell>());
    ZipWriter z;
    z.addFile(QStringLiteral("setup.exe"), "MZ");
    z.addFile(QStringLiteral("efi/boot/bootx64.efi"), "EFI");
    QVERIFY(z.save(rvUtils->Instalacao.ISODir + QStringLiteral("win10.zip")));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/media/win10.zip");
    rvUtils->Servico.Produto.ItemBurnmode = 5;
    rvUtils->Servico.Produto.ItemCodigo = codigo;

    QVERIFY(flowEntryPoints().DetectaPendriveWin10());
    flowEntryPoints().Win10MediaStep1();
    // The same folder serves the recovered row: that drive is offered as /dev/sdb, with nothing
    // mounted, but its files are expected here after the preparation. The folder keeps the name
    // PENDRIVE although the new label is WINPE.
    const QString mounted = labDir.filePath(QStringLiteral("media/PENDRIVE"));
    QCOMPARE(FormWin10Step1->LetraUnidade->currentData().toString(),
        offered.startsWith(QLatin1Char('/')) ? offered : labDir.filePath(offered));
    // each drive as a person knows it: label, size, maker and model, device
    QCOMPARE(FormWin10Step1->LetraUnidade->currentText(),
        fs == QLatin1String("none") ? QStringLiteral("Pendrive sem nome – 8,0 GB – Lab USB Flash Disk – /dev/sdb")
                                    : QStringLiteral("PENDRIVE – 8,0 GB – Lab USB Flash Disk – /dev/sdb1"));
    QVERIFY(!FormWin10Step1->Texto->toPlainText().contains(QStringLiteral("Meu Computador")));
    QVERIFY(FormWin10Step1->Texto->toPlainText().contains(QStringLiteral("gerenciador de arquivos")));
    QVERIFY(!FormWin10Step1->Exemplo->text().contains(QStringLiteral("(D:)")));
    if (QTest::currentDataTag() == QLatin1String("FAT32 drive"))
        shot(QStringLiteral("38-confirmacao-pendrive-linux.png"));
    FormWin10Step1->btContinuar->click();
    FormWin10Step2->Bt01->click();
    qunsetenv("RESTOVO_LAB_ROOT");
    QVERIFY(FormWin10Sucesso->isVisible());
    QCOMPARE(m_messages.size(), messages.size());
    // Compared by their beginnings, as the full text may go on after the expected part.
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY(m_messages[i].startsWith(messages[i]));
    QCOMPARE(QFile(mounted + QStringLiteral("/setup.exe")).size(), qint64(2));
    const QString img = labDir.filePath(QStringLiteral("images/sdb.img"));
    QProcess blkid;
    // -p probes the image itself, and -O skips 1048576 bytes (1 MiB, or 2048 sectors of 512) to
    // where the first partition begins. The export format gives KEY=value lines, which the checks
    // below search for.
    blkid.start(QStringLiteral("blkid"),
        {QStringLiteral("-p"), QStringLiteral("-O"), QStringLiteral("1048576"), QStringLiteral("-o"),
            QStringLiteral("export"), img});
    blkid.waitForFinished();
    const QString probe = QString::fromLatin1(blkid.readAllStandardOutput());
    QVERIFY2(probe.contains(QStringLiteral("TYPE=vfat")) && probe.contains(QStringLiteral("LABEL=WINPE")),
        qPrintable(probe));
    QProcess mdir;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Turns off the sanity checks of mtools, which can reject a file system over its geometry.
    e.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    mdir.setProcessEnvironment(e);
    // Lists the image recursively as bare paths, and @@1048576 points at the same partition start
    // as above. This shows the files inside the FAT file system itself, not just in the mounted
    // folder.
    mdir.start(QStringLiteral("mdir"),
        {QStringLiteral("-b"), QStringLiteral("-/"), QStringLiteral("-i"), img + QStringLiteral("@@1048576"),
            QStringLiteral("::/")});
    mdir.waitForFinished();
    const QString listing = QString::fromLatin1(mdir.readAllStandardOutput());
    QVERIFY2(
        listing.contains(QStringLiteral("::/setup.exe")) && listing.contains(QStringLiteral("::/efi/boot/bootx64.efi")),
        qPrintable(listing));
}

void TestMediaFlows::refusedOrFailedPreparationEndsWithoutCopy_data()
{
    QTest::addColumn<QString>("diskpart");
    // How many shell commands are expected before the flow stops. A diskpart that cannot be
    // started still counts as 1, as the attempt is recorded; a drive that was not offered is
    // turned down before any command, hence 0.
    QTest::addColumn<int>("commands");
    QTest::newRow("diskpart refuses the drive") << "refuses" << 1;
    QTest::newRow("diskpart not found") << "missing" << 1;
    QTest::newRow("drive not offered by the search") << "unoffered" << 0;
}

// The three causes must end alike: protocol, error 005, the 8 GB message, and both folders empty.
void TestMediaFlows::refusedOrFailedPreparationEndsWithoutCopy()
{
    QFETCH(QString, diskpart);
    QFETCH(int, commands);
    ZipWriter z;
    z.addFile(QStringLiteral("setup.exe"), "MZ");
    QVERIFY(z.save(rvUtils->Instalacao.ISODir + QStringLiteral("tvbox.zip")));
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/media/tvbox.zip");
    rvUtils->Servico.Produto.ItemBurnmode = 10;
    rvUtils->Servico.Produto.ItemCodigo = QStringLiteral("BNB99");
    setDrive(drive(), 7.45, 8000000000);
    if (diskpart == QLatin1String("refuses"))
        m_platform->shell->exitCodes.insert(QStringLiteral("diskpart.exe"), 2);
    else if (diskpart == QLatin1String("missing"))
        m_platform->shell->unstartable.insert(QStringLiteral("diskpart.exe"));
    QVERIFY(flowEntryPoints().DetectaPendriveWin10());
    flowEntryPoints().Win10MediaStep1();
    FormWin10Step1->btContinuar->click();
    // a folder the search never offered, as a typed path would give
    QTemporaryDir elsewhere;
    if (diskpart == QLatin1String("unoffered")) {
        // Overwritten after continuing, which stores the choice from the list; set any earlier,
        // the value would be replaced by the offered drive.
        rvUtils->UnidadeWin10DoisPontos = elsewhere.path();
        rvUtils->UnidadeWin10SemPonto = elsewhere.path();
    }
    FormWin10Step2->Bt01->click();
    QTRY_VERIFY(m_screens.contains(QStringLiteral("ShowProtocol")));
    QVERIFY(!FormWin10Sucesso->isVisible());
    QCOMPARE(m_platform->shell->executed.size(), commands); // stopped at the first failed script
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("005"));
    QCOMPARE(m_messages, QStringList{PendriveDetection::Texts::Minimo8gb});
    // The flow must not leave the success text in the log, nor the flag that a finished flow sets.
    QVERIFY(Log->record().status != QStringLiteral("pendrive windows 10"));
    QVERIFY(!rvUtils->IschamarPostoColeta);
    // nothing written anywhere
    QVERIFY(QDir(drive()).isEmpty());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TestMediaFlows::onlyAnOfferedDriveIsChosen()
{
    setDrive(drive(), 7.45, 8000000000);
    QVERIFY(flowEntryPoints().DetectaPendriveWin10());
    flowEntryPoints().Win10MediaStep1();
    // a list to choose from: no path can be typed
    QVERIFY(!FormWin10Step1->LetraUnidade->isEditable());
    QCOMPARE(FormWin10Step1->LetraUnidade->count(), 1);
    // nothing offered (or nothing chosen): the screen says so and stays
    FormWin10Step1->SetDrives({});
    // With the list empty there is no current entry to take as the drive, so nothing is stored and
    // no command runs.
    FormWin10Step1->btContinuar->click();
    QCOMPARE(m_messages, QStringList{DriveConfirmationTexts::EscolhaDaLista});
    QVERIFY(FormWin10Step1->isVisible());
    QVERIFY(rvUtils->UnidadeWin10DoisPontos.isEmpty());
    QVERIFY(m_platform->shell->executed.isEmpty());
}

void TestMediaFlows::displayMediaNeverGoesIntoAFolder()
{
    QFile f(rvUtils->Instalacao.ISODir + QStringLiteral("update.img"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'i'));
    // Closed by hand because f lives until the end of the test, and unwritten data would be
    // missing when the flow reads the file.
    f.close();
    rvUtils->Servico.Produto.ItemIsoLink = QStringLiteral("http://h/telas/update.img");
    rvUtils->Servico.Produto.ItemBurnmode = 15;
    // The free room is far above the 4096 bytes of the image, so a lack of space cannot be what
    // stops the copy.
    setDrive(drive(), 2.0, 1 << 30);
    QVERIFY(flowEntryPoints().DetectaPendriveTelas());
    flowEntryPoints().TelasStep1();
    FormTelasStep1->btContinuar->click();
    QVERIFY(FormTelasStep2->isVisible());
    // the copy goes only to a removable drive of the machine: a writable
    // folder in its place (as a typed path was) receives nothing
    QTemporaryDir folder;
    // Showing the screen starts the copy, so the path is swapped while it is hidden and the second
    // show() works with the plain folder.
    FormTelasStep2->hide();
    rvUtils->UnidadeWin10DoisPontos = folder.path();
    FormTelasStep2->show();
    QTRY_VERIFY(m_screens.contains(QStringLiteral("ShowProtocol")));
    QVERIFY(!FormSucessTelas->isVisible());
    QCOMPARE(TProtocol::Status(), QStringLiteral("02"));
    QCOMPARE(TProtocol::CodigoErro(), QStringLiteral("018"));
    QCOMPARE(Log->record().status, QStringLiteral("Telas-CanceladaPorUsuario"));
    QVERIFY(QDir(folder.path()).isEmpty());
}

// Supplies a main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMediaFlows)
#include "tst_mediaflows.moc"
