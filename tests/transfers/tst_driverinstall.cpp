/*
 * Covers driver installation from the ADB vendor file written at start-up, through the registry
 * flags and the command rules, to the screen that installs certificates and packages. Each test
 * gets its own TestPlatform, with the profile folder moved to home(). The rules are checked with
 * data tables and need no screen. The screen tests put files in driverDir(), call CreateScreens(),
 * which also fills rvUtils, and then run ShowModal() and compare the commands the shell received.
 * The last test replaces the recording shell with the real one.
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/WindowsCommandLine.h"
#include "platform/linux/LinuxShell.h"
#include "app/StartUpSequence.h"
#include "state/TrvUtils.h"
#include "support/TestPlatform.h"
#include "transfers/AdbUsbIni.h"
#include "transfers/DriverFiles.h"
#include "transfers/DriverFlags.h"
#include "transfers/DriverInstallRules.h"
#include "transfers/TNewDriversInstall.h"
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include "support/TestFiles.h"

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// Records, with every execution, the command its batch file held at that moment.
class BatchRecordingShell : public RecordingShell {
public:
    std::unique_ptr<ShellProcess> execute(
        const QString &fileName, const QString &parameters, const QString &workingDir, bool hide) override
    {
        // The batch file is read before the call is passed on, because the screen reuses the same
        // file names and the next command overwrites the text. Other programs add an empty string,
        // so batchText gains one entry per execution.
        batchText << (fileName.endsWith(QLatin1String(".bat")) ? QString::fromUtf8(readFile(fileName)) : QString());
        return RecordingShell::execute(fileName, parameters, workingDir, hide);
    }
    QStringList batchText;
};

// Compared byte for byte, so order, letter case and the final line break all matter. VID_1f3a and
// VID_1F3A are separate entries.
const QByteArray kElevenLines = "VID_0E8D\nVID_0BB4\nVID_1782\nVID_1f3a\nVID_2207\nVID_18d1\nVID_03f0\nVID_071b\n"
                                "VID_10d6\nVID_05C6\nVID_1F3A\n";
} // namespace

class TestDriverInstall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void adbFileWrittenOnceAtStart();
    void adbFileReplacedWhileFlagIsFalse();
    void adbFileFailureIsRetriedNextStart();
    void udevRulesCoverEveryAdbVendor();
    void driverFlagRead_data();
    void driverFlagRead();
    void needsInstallation_data();
    void needsInstallation();
    void barValue_data();
    void barValue();
    void commandsSplitIntoTheIntendedArguments_data();
    void commandsSplitIntoTheIntendedArguments();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void filesFoundInNestedFolders();

    void screenInstallsCertificatesThenPackages();
    void screenWithEmptyFolderStillSetsFlag();
    void screenBeforeWindows7RunsLegacyInstaller_data();
    void screenBeforeWindows7RunsLegacyInstaller();
    void screenRunsRealToolsThroughBatchFiles();

private:
    QString home() const { return m_platform->dir.path() + QStringLiteral("/home"); }
    QString driverDir() const { return m_platform->workingFolder() + QStringLiteral("drivers/"); }
    std::unique_ptr<TestPlatform> m_platform;
};

void TestDriverInstall::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // Points the profile folder into the test's own directory, which keeps the real .android
    // folder of whoever runs the tests out of play.
    m_platform->environment->folders.insert(Csidl::Profile, home());
}

void TestDriverInstall::cleanup()
{
    // Screens go before the platform they run on. This runs after every test, including those that
    // never created a screen.
    DestroyScreens();
    m_platform.reset();
}

void TestDriverInstall::adbFileWrittenOnceAtStart()
{
    const QString ini = home() + QStringLiteral("/.android/adb_usb.ini");
    {
        TrvUtils first;
        RunStartUp(first);
        QCOMPARE(readFile(ini), kElevenLines);
        QVERIFY(DriverFlags::isUsbIniInstalled(Platform::registry()));
    }
    // The flag is set by now, so the second start must leave the file alone, whatever it contains.
    QVERIFY(writeFile(ini, "edited by the user\n"));
    TrvUtils second;
    RunStartUp(second);
    QCOMPARE(readFile(ini), QByteArray("edited by the user\n"));
    QCOMPARE(AdbUsbIni::lines().size(), 11);
}

void TestDriverInstall::adbFileReplacedWhileFlagIsFalse()
{
    const QString ini = home() + QStringLiteral("/.android/adb_usb.ini");
    QVERIFY(writeFile(
        ini, "0x1234\nsomething much longer than the eleven lines would ever be, to catch a missing truncation\n"));
    TrvUtils utils;
    RunStartUp(utils);
    QCOMPARE(readFile(ini), kElevenLines);
    // Reads the stored value itself and not through DriverFlags, which pins down the value name
    // and the number 1.
    QCOMPARE(m_platform->registry->readInt(RegistryKeys::restovo, QStringLiteral("UsbIniInstalled")),
        std::optional<qint32>(1));
}

void TestDriverInstall::adbFileFailureIsRetriedNextStart()
{
    // ".android" is a file: the folder cannot be made.
    QVERIFY(writeFile(home() + QStringLiteral("/.android"), "in the way"));
    {
        TrvUtils utils;
        RunStartUp(utils);
        QVERIFY(!DriverFlags::isUsbIniInstalled(Platform::registry()));
        // The failed start still creates the key but leaves the flag unset, and the unset flag is
        // what makes the next start try again.
        QVERIFY(m_platform->registry->keyExists(RegistryKeys::restovo));
    }
    QVERIFY(QFile::remove(home() + QStringLiteral("/.android")));
    TrvUtils again;
    RunStartUp(again);
    QVERIFY(DriverFlags::isUsbIniInstalled(Platform::registry()));
    QCOMPARE(readFile(home() + QStringLiteral("/.android/adb_usb.ini")), kElevenLines);
}

void TestDriverInstall::udevRulesCoverEveryAdbVendor()
{
    const QString rules = QString::fromUtf8(
        readFile(qEnvironmentVariable("RESTOVO_SOURCE_DIR") + QStringLiteral("/resources/udev/70-restovo-usb.rules")));
    // The uaccess tag lets the user logged in at the machine open the device without being root.
    QVERIFY(rules.contains(QLatin1String("TAG+=\"uaccess\"")));
    for (const QString &line : AdbUsbIni::lines()) {
        // "VID_1F3A" becomes "1f3a": the prefix of four characters goes, and the rest is lowered
        // because udev compares with the lower-case hex digits the kernel reports. Both spellings
        // of that vendor thus need the same rule.
        const QString id = line.mid(4).toLower();
        QVERIFY2(rules.contains(QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(id)), qPrintable(id));
    }
}

void TestDriverInstall::driverFlagRead_data()
{
    QTest::addColumn<bool>("createKey");
    QTest::addColumn<int>("value"); // -1: no value
    QTest::addColumn<bool>("expected");
    QTest::newRow("no key") << false << -1 << false;
    QTest::newRow("key, no value") << true << -1 << false;
    QTest::newRow("zero") << true << 0 << false;
    QTest::newRow("one") << true << 1 << true;
}

void TestDriverInstall::driverFlagRead()
{
    QFETCH(bool, createKey);
    QFETCH(int, value);
    QFETCH(bool, expected);
    // A registry of its own, so nothing written at start-up can influence the flag.
    MemoryRegistry reg;
    if (createKey)
        reg.createKey(RegistryKeys::restovo);
    if (value >= 0)
        reg.writeInt(RegistryKeys::restovo, QStringLiteral("Driver-Instalado"), value);
    QCOMPARE(DriverFlags::isDriverInstalled(reg), expected);
    QCOMPARE(reg.keyExists(RegistryKeys::restovo), createKey); // reading never creates the key
}

void TestDriverInstall::needsInstallation_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<bool>("expected");
    // None of these modes is exempt, not even 99, so without the flag each one asks for the
    // installation.
    for (int mode : {0, 1, 2, 4, 6, 9, 11, 16, 99})
        QTest::addRow("mode %d, not installed", mode) << false << mode << true;
    for (int mode : {5, 10, 15})
        QTest::addRow("media mode %d", mode) << false << mode << false;
    // Mode 2 needs the installation in the rows above, so here the flag alone makes the
    // difference.
    QTest::newRow("already installed") << true << 2 << false;
}

void TestDriverInstall::needsInstallation()
{
    QFETCH(bool, installed);
    QFETCH(int, burnMode);
    QFETCH(bool, expected);
    QCOMPARE(DriverInstallRules::needsInstallation(installed, BurnModeProfile::of(burnMode)), expected);
}

// i counts from 0. The expected values follow 102 - round(100 * (n - i) / n), held to at most 100:
// for i = 1 and n = 3 that is 102 - round(66.67) = 35. The first item therefore starts at 2, and n
// = 0 gives 0 without a division.
void TestDriverInstall::barValue_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expected");
    QTest::newRow("1 of 3") << 0 << 3 << 2;
    QTest::newRow("2 of 3") << 1 << 3 << 35;
    QTest::newRow("3 of 3") << 2 << 3 << 69;
    QTest::newRow("only one") << 0 << 1 << 2;
    // 12.5 must round to 13, giving 89; rounding halves to the even number would give 90.
    QTest::newRow("half rounds up") << 7 << 8 << 89; // 102 - round(12.5)
    // The formula alone gives 102 - 1 = 101, one above the bar's maximum.
    QTest::newRow("last of 100 kept at the maximum") << 99 << 100 << 100;
    QTest::newRow("none") << 0 << 0 << 0;
}

void TestDriverInstall::barValue()
{
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(int, expected);
    QCOMPARE(DriverInstallRules::barValue(i, n), expected);
}

void TestDriverInstall::commandsSplitIntoTheIntendedArguments_data()
{
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("certificate") << true << "/w/drivers/belmora.cer"
                                 << R"("/sys/certutil.exe" -addstore "TrustedPublisher" "/w/drivers/belmora.cer")"
                                 << QStringList{
                                        "/sys/certutil.exe", "-addstore", "TrustedPublisher", "/w/drivers/belmora.cer"};
    QTest::newRow("package with blanks and &")
        << false << "/w/drivers/Meu Driver & Co/usb.inf"
        << R"("/sys/pnputil.exe" -a "/w/drivers/Meu Driver & Co/usb.inf")"
        << QStringList{"/sys/pnputil.exe", "-a", "/w/drivers/Meu Driver & Co/usb.inf"};
    // Inside quotes the > is part of the name; unquoted, a batch line would send the output to a
    // file.
    QTest::newRow("redirection sign in a name") << false << "/w/drivers/a > b.inf"
                                                << R"("/sys/pnputil.exe" -a "/w/drivers/a > b.inf")"
                                                << QStringList{"/sys/pnputil.exe", "-a", "/w/drivers/a > b.inf"};
}

void TestDriverInstall::commandsSplitIntoTheIntendedArguments()
{
    QFETCH(bool, certificate);
    QFETCH(QString, path);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    const auto built = certificate ? DriverInstallRules::certificateCommand(QStringLiteral("/sys/"), path)
                                   : DriverInstallRules::driverPackageCommand(QStringLiteral("/sys/"), path);
    // The builders return nothing for a path they refuse, so this must hold before the value is
    // read.
    QVERIFY(built);
    QCOMPARE(*built, command);
    // Parses the text back with the rules for batch lines, which shows that the quoting survives
    // and each path arrives as one argument.
    const auto line = WindowsCommandLine::parseBatchLine(*built);
    QVERIFY(line);
    QCOMPARE(line->arguments, arguments);
    // Empty means that the > in the third row was not taken for a redirection.
    QVERIFY(line->stdoutFile.isEmpty());
}

void TestDriverInstall::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("path");
    // The quote in the name would close the quoted argument, and what follows the & would run as a
    // command of its own.
    QTest::newRow("quote") << R"(/w/drivers/x" & rm -rf y ".inf)";
    // Batch files expand percent signs even inside quotes, so the path would change before the
    // tool sees it.
    QTest::newRow("percent") << "/w/drivers/%PATH%.inf";
    // A line break would end the command halfway and start another.
    QTest::newRow("line break") << "/w/drivers/a\nb.inf";
    QTest::newRow("empty") << "";
}

void TestDriverInstall::unsafeNamesAreRefused()
{
    QFETCH(QString, path);
    QVERIFY(!DriverInstallRules::driverPackageCommand(QStringLiteral("/sys/"), path));
    QVERIFY(!DriverInstallRules::certificateCommand(QStringLiteral("/sys/"), path));
}

void TestDriverInstall::filesFoundInNestedFolders()
{
    const QString d = driverDir();
    for (const char *f :
        {"b.inf", "A.INF", "notes.txt", "sub/z.inf", "sub/deep/er/y.inf", "Another/x.inf", "sub/c.cer"})
        QVERIFY(writeFile(d + QLatin1String(f), "x"));
    // The files of a folder come before those of its subfolders, so sub/z.inf precedes
    // sub/deep/er/y.inf. A.INF shows that the pattern ignores letter case.
    QCOMPARE(DriverFiles::find(d, QStringLiteral("*.inf")),
        (QStringList{d + "A.INF", d + "b.inf", d + "Another/x.inf", d + "sub/z.inf", d + "sub/deep/er/y.inf"}));
    QCOMPARE(DriverFiles::find(d, QStringLiteral("*.cer")), QStringList{d + "sub/c.cer"});
    // A folder that does not exist gives an empty list, not an error.
    QCOMPARE(DriverFiles::find(d + QStringLiteral("missing"), QStringLiteral("*.inf")), QStringList());
}

void TestDriverInstall::screenInstallsCertificatesThenPackages()
{
    auto shell = std::make_unique<BatchRecordingShell>();
    // setShell() takes ownership; this pointer is kept to read the recorded calls.
    BatchRecordingShell *sh = shell.get();
    Platform::setShell(std::move(shell));
    const QString d = driverDir();
    for (const char *f : {"root.cer", "mtk/usb.inf", "mtk/x64/signing.cer", "qualcomm/qcser.inf", "sprd/deep/sprd.inf"})
        QVERIFY(writeFile(d + QLatin1String(f), "x"));
    // a package a tool cannot install still counts as done
    sh->exitCodes.insert(d.toLower() + QStringLiteral("installdriver.bat"), 5);
    // The shell is replaced before this call, so the start-up's commands land in the same record
    // and have to be cleared below.
    CreateScreens();
    sh->executed.clear(); // the start-up's own commands
    sh->batchText.clear();
    QVERIFY(!DriverFlags::isDriverInstalled(Platform::registry()));
    // Spies from before the screen opens, so the first value is caught too. The signal comes only
    // when the value really changes.
    QSignalSpy bar(NewDriversInstall->AbProgress, &QProgressBar::valueChanged);

    NewDriversInstall->ShowModal();

    QVERIFY(!NewDriversInstall->isVisible());
    const QString sys = rvUtils->Instalacao.win32Dir;
    // All certificates come first, even the one lying deeper than mtk/usb.inf, so that the
    // publishers are trusted before their packages are installed. Each batch file holds a single
    // command ended by a carriage return and line feed.
    QCOMPARE(sh->batchText,
        (QStringList{QStringLiteral("\"%1certutil.exe\" -addstore \"TrustedPublisher\" \"%2root.cer\"\r\n").arg(sys, d),
            QStringLiteral("\"%1certutil.exe\" -addstore \"TrustedPublisher\" \"%2mtk/x64/signing.cer\"\r\n")
                .arg(sys, d),
            QStringLiteral("\"%1pnputil.exe\" -a \"%2mtk/usb.inf\"\r\n").arg(sys, d),
            QStringLiteral("\"%1pnputil.exe\" -a \"%2qualcomm/qcser.inf\"\r\n").arg(sys, d),
            QStringLiteral("\"%1pnputil.exe\" -a \"%2sprd/deep/sprd.inf\"\r\n").arg(sys, d)}));
    QCOMPARE(sh->executed.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // Two certificates and then three packages: indexes 0 and 1 use one batch file, 2 to 4 the
        // other.
        QCOMPARE(sh->executed[i].fileName, d + (i < 2 ? "installcertificates.bat" : "installdriver.bat"));
        QVERIFY(sh->executed[i].hide);
        QCOMPARE(sh->executed[i].workingDir, d);
    }
    QList<int> values;
    for (const auto &args : bar)
        values << args.first().toInt();
    // Only the packages move the bar: barValue(0..2, 3) gives 2, 35 and 69. The certificates leave
    // no value of their own, and nothing sets it to 100 at the end.
    QCOMPARE(values, (QList<int>{2, 35, 69}));
    QCOMPARE(NewDriversInstall->progressoGeral->text(), QStringLiteral("Instalando drivers..."));
    QCOMPARE(NewDriversInstall->ArrayListOfDrivers.size(), 3);
    QCOMPARE(NewDriversInstall->ArrayListOfCertificates.size(), 2);
    // Set although every package run returned exit code 5.
    QVERIFY(DriverFlags::isDriverInstalled(Platform::registry()));
}

void TestDriverInstall::screenWithEmptyFolderStillSetsFlag()
{
    CreateScreens();
    m_platform->shell->executed.clear(); // the start-up's own commands
    NewDriversInstall->ShowModal();
    QVERIFY(m_platform->shell->executed.isEmpty());
    // With no packages the text never moves on from the certificate stage.
    QCOMPARE(NewDriversInstall->progressoGeral->text(), QStringLiteral("Instalando certificados..."));
    QVERIFY(DriverFlags::isDriverInstalled(Platform::registry()));
    QCOMPARE(m_platform->registry->readInt(RegistryKeys::restovo, QStringLiteral("Driver-Instalado")),
        std::optional<qint32>(1));
}

void TestDriverInstall::screenBeforeWindows7RunsLegacyInstaller_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("installer");
    QTest::newRow("64 bits") << 64 << "dpinst64.exe";
    QTest::newRow("32 bits") << 32 << "dpinst.exe";
}

void TestDriverInstall::screenBeforeWindows7RunsLegacyInstaller()
{
    QFETCH(int, width);
    QFETCH(QString, installer);
    // The system rows must be in place before CreateScreens(), because the start-up reads the
    // version and the processor width from them. Version 6.0 is below the 6.1 of Windows 7.
    m_platform->wmi->setRows(QStringLiteral("CIM_OperatingSystem"),
        {WmiRow{{QStringLiteral("Caption"), QStringLiteral("Microsoft Windows Vista")}, {QStringLiteral("OSType"), 18},
            {QStringLiteral("Version"), QStringLiteral("6.0.6002")}}});
    m_platform->wmi->setRows(QStringLiteral("Win32_Processor"), {WmiRow{{QStringLiteral("AddressWidth"), width}}});
    QVERIFY(writeFile(driverDir() + QStringLiteral("a/usb.inf"), "x"));
    CreateScreens();
    m_platform->shell->executed.clear(); // the start-up's own commands
    QVERIFY(!rvUtils->Instalacao.Iswin7Plus);
    NewDriversInstall->ShowModal();
    // One call covers the whole folder: the installer gets no command per package but runs with
    // the driver folder as its working directory, and its window stays visible.
    QCOMPARE(m_platform->shell->executed.size(), 1);
    QCOMPARE(m_platform->shell->executed[0].fileName, installer);
    QCOMPARE(m_platform->shell->executed[0].workingDir, driverDir());
    QVERIFY(!m_platform->shell->executed[0].hide);
    QVERIFY(DriverFlags::isDriverInstalled(Platform::registry()));
}

void TestDriverInstall::screenRunsRealToolsThroughBatchFiles()
{
    // The real runner, real batch files and stand-in tools that record their arguments.
    Platform::setShell(std::make_unique<LinuxShell>());
    Platform::setClock(std::make_unique<ScaledClock>(50.0));
    // Has to come before the tools are written, since the folder they belong in is known only once
    // rvUtils is filled.
    CreateScreens();
    const QString sys = rvUtils->Instalacao.win32Dir;
    const QString record = m_platform->dir.path() + QStringLiteral("/calls.txt");
    // Each argument is followed by a bar and each call by a line break, so "-a" and a path with
    // blanks give "-a|path|". A path split at a blank would show an extra bar.
    const QByteArray tool = "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" + record.toUtf8()
        + "'; done\necho >> '" + record.toUtf8() + "'\n";
    for (const char *name : {"certutil.exe", "pnputil.exe"}) {
        QVERIFY(writeFile(sys + QLatin1String(name), tool));
        // Without the owner's execute permission the runner could not start the script.
        QFile::setPermissions(sys + QLatin1String(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString d = driverDir();
    QVERIFY(writeFile(d + QStringLiteral("Belmora Root.cer"), "x"));
    // The blank and the & must pass through the batch file and the real runner without splitting
    // the path.
    QVERIFY(writeFile(d + QStringLiteral("usb & serial/a.inf"), "x"));
    QVERIFY(writeFile(d + QStringLiteral("usb & serial/b.inf"), "x"));

    NewDriversInstall->ShowModal();

    // Exact text proves both the order and that each tool ran once per file. It also shows that a
    // batch file is finished with before the next command is written under the same name.
    QCOMPARE(QString::fromUtf8(readFile(record)),
        QStringLiteral(
            "-addstore|TrustedPublisher|%1Belmora Root.cer|\n-a|%1usb & serial/a.inf|\n-a|%1usb & serial/b.inf|\n")
            .arg(d));
    QVERIFY(DriverFlags::isDriverInstalled(Platform::registry()));
}

QTEST_MAIN(TestDriverInstall)
#include "tst_driverinstall.moc"
