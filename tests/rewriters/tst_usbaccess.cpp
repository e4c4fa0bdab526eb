/*
 * Runs the rewrite kick-off with a temporary folder in place of the file system root and checks
 * how it treats the USB access rules. Tests start from the service that init prepares; kickOff
 * answers the unplug boxes and calls SetInfoKickRewriterProcess, and the tests then read back the
 * messages shown and the driver flag in the registry. Rules found in a udev folder set the flag,
 * while missing ones lead to an instruction box and a copy of the rules in ExecPath.
 */
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/linux/LinuxShell.h"
#include "recovery/FlowEntryPoints.h"
#include "recovery/RewriteKickOff.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "support/TestRunHost.h"
#include "transfers/DriverFlags.h"
#include "transfers/TransferScreens.h"
#include <QTemporaryDir>
#include <QTest>

using namespace RewriteKickOff;

// The kick-off's driver step on Linux: the maker's device unplugged first,
// then the check of the USB access rules in place of a driver installation.
class TestUsbAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rulesAreTheShippedFile();
    void rulesFoundInAnyUdevFolder_data();
    void rulesFoundInAnyUdevFolder();
    void missingRulesShowTheInstructionAndLeaveTheFlagUnset();
    void installedRulesMarkTheDriversInstalled();

private:
    void kickOff(ModalAnswerer &answers);
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TestRunHost> m_host;
    std::unique_ptr<TrvUtils> m_rv;
};

void TestUsbAccess::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_root = std::make_unique<QTemporaryDir>();
    qputenv("RESTOVO_LAB_ROOT", m_root->path().toUtf8());
    Platform::setShell(std::make_unique<LinuxShell>()); // a Linux run
    m_host = std::make_unique<TestRunHost>();
    m_rv = std::make_unique<TrvUtils>();
    m_rv->SetHost(m_host.get());
    m_rv->Servico.Produto.ItemBurnmode = 7;
    m_rv->Servico.Produto.ItemIsoLink =
        QStringLiteral("http://127.0.0.1:9/fw/x.zip"); // the dispatcher stops at the link check
}

// The entry points are shared by the whole program and still hold the lambda kickOff put there, so
// without the reset the next test would inherit it. m_rv goes before m_host because it was given a
// plain pointer to it.
void TestUsbAccess::cleanup()
{
    flowEntryPoints().Reset();
    m_rv.reset();
    m_host.reset();
    qunsetenv("RESTOVO_LAB_ROOT");
    m_root.reset();
    m_platform.reset();
}

void TestUsbAccess::rulesAreTheShippedFile()
{
    const QString shipped =
        qEnvironmentVariable("RESTOVO_SOURCE_DIR") + QStringLiteral("/resources/udev/70-restovo-usb.rules");
    QCOMPARE(UsbAccess::rulesText().toUtf8(), TestFiles::readFile(shipped));
}

void TestUsbAccess::rulesFoundInAnyUdevFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("found");
    QTest::newRow("none") << "" << false;
    QTest::newRow("/etc") << "etc/udev/rules.d/" << true;
    QTest::newRow("/usr/lib") << "usr/lib/udev/rules.d/" << true;
    QTest::newRow("elsewhere") << "etc/" << false;
}

void TestUsbAccess::rulesFoundInAnyUdevFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, found);
    // The "none" row writes no file. The others write one containing just x, so the rules are
    // recognised by name and place, and etc/ alone is the wrong place.
    if (!folder.isEmpty())
        TestFiles::writeFile(m_root->filePath(folder + UsbAccess::RulesFileName), "x");
    QCOMPARE(UsbAccess::rulesInstalled(m_root->path()), found);
}

void TestUsbAccess::kickOff(ModalAnswerer &answers)
{
    int attached = 2; // the maker's device is unplugged after the second box
    // Asked in turn, the counter 2 gives true, 1 gives true and 0 gives false, so the unplug box
    // shows twice before the kick-off goes on.
    flowEntryPoints().IsAnyBelconnected = [&attached] { return attached-- > 0; };
    answers.click(QStringLiteral("BtnOk")).click(QStringLiteral("BtnOk"));
    SetInfoKickRewriterProcess(*m_rv, m_rv->Servico, m_rv->Instalacao, m_rv->Catalogue(), TransferScreens{});
}

void TestUsbAccess::missingRulesShowTheInstructionAndLeaveTheFlagUnset()
{
    ModalAnswerer answers;
    // Queued ahead of kickOff's own two, which makes four: two unplug boxes, the instruction, and
    // one for the dispatcher's stop.
    answers.click(QStringLiteral("BtnOk")).click(QStringLiteral("BtnOk"));
    kickOff(answers);
    const QString file = m_rv->Instalacao.ExecPath + UsbAccess::RulesFileName;
    QCOMPARE(answers.messages.mid(0, 3), (QStringList{DesplugarMsg, DesplugarMsg, UsbAccess::instruction(file)}));
    QVERIFY(answers.messages.at(2).contains(QStringLiteral("sudo install -m 0644 \"") + file
        + QStringLiteral("\" /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger")));
    // The command in the box installs from this path, so the file has to exist with the full rules
    // text.
    QCOMPARE(TestFiles::readFile(file), UsbAccess::rulesText().toUtf8());
    QVERIFY(!DriverFlags::isDriverInstalled(Platform::registry()));
}

void TestUsbAccess::installedRulesMarkTheDriversInstalled()
{
    // The rules must be in place before the kick-off, which looks them up while it runs.
    TestFiles::writeFile(m_root->filePath(QStringLiteral("etc/udev/rules.d/70-restovo-usb.rules")), "x");
    ModalAnswerer answers;
    answers.click(QStringLiteral("BtnOk"));
    kickOff(answers);
    QCOMPARE(answers.messages.mid(0, 2), (QStringList{DesplugarMsg, DesplugarMsg}));
    QVERIFY(!answers.messages.join(QString()).contains(QStringLiteral("udevadm")));
    QVERIFY(DriverFlags::isDriverInstalled(Platform::registry()));
}

QTEST_MAIN(TestUsbAccess)
#include "tst_usbaccess.moc"
