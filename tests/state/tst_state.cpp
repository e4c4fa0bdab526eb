#include "state/AppLifetime.h"
#include "platform/DiagnosticLog.h"
#include "platform/Registry.h"
#include "platform/AppSettings.h"
#include "state/SystemRules.h"
#include "app/AppRunHost.h"
#include "app/StartUpSequence.h"
#include "state/TrvUtils.h"
#include "support/RarWriter.h"
#include "support/TestPlatform.h"
#include <QDir>
#include <QFile>
#include <QTest>

// Qt Test calls the private slots in declared order and feeds each row of a _data slot to the slot
// of the same name without that suffix. Each row is a separate run with fresh local objects.
class TestServiceState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startupRestoresDataFilesWhenCatalogueMissing();
    void startupLeavesExistingCatalogueAlone();
    void startupSurvivesBrokenAndMissingArchives();
    void startupFillsPathsAndSystemFacts();
    void serverAddressesFollowSettings();
    void osInfoText();
    void win7Plus_data();
    void win7Plus();
    void win32Dir_data();
    void win32Dir();
    void versaoExe();
    void fecharSistemaRunsOnce_data();
    void fecharSistemaRunsOnce();
    void ressetRegistryDataRemovesEverythingAndEndsRun();
    void diagnosticLogMasksCpfAndSecrets();
    void diagnosticLogStaysBounded();
    void diagnosticLogMasksBeforeThePreviousHandler();
};

void TestServiceState::startupRestoresDataFilesWhenCatalogueMissing()
{
    TestPlatform p;
    // The three archives carry a .bak name but are written as RAR, and start-up looks for them in
    // this subfolder of the working folder.
    const QString update = p.workingFolder() + QStringLiteral("update/");
    RarWriter db;
    db.addFile(QStringLiteral("restovo.mdb"), QByteArray("catalogue"));
    QVERIFY(db.save(update + QStringLiteral("restovodb.bak")));
    RarWriter logs;
    logs.addFile(QStringLiteral("Restovologs.mdat"), QByteArray("logs"));
    QVERIFY(logs.save(update + QStringLiteral("restovologs.bak")));
    RarWriter support;
    support.addFile(QStringLiteral("no-image.png"), QByteArray("png"));
    support.addDirectory(QStringLiteral("drivers"));
    // Only the outer folder has an entry of its own in the archive. The nested certs folder
    // appears just as part of this file's path, so unpacking has to create it.
    support.addFile(QStringLiteral("drivers/certs/belmora.cer"), QByteArray("cer"));
    QVERIFY(support.save(update + QStringLiteral("suportfiles.bak")));

    TrvUtils utils;

    RunStartUp(utils);
    // The loop covers one file from each archive plus the nested one, and the file name is passed
    // as the message so a failure shows which is missing.
    for (const char *f : {"restovo.mdb", "Restovologs.mdat", "no-image.png", "drivers/certs/belmora.cer"})
        QVERIFY2(QFile::exists(p.workingFolder() + QLatin1String(f)), f);
}

void TestServiceState::startupLeavesExistingCatalogueAlone()
{
    TestPlatform p;
    QFile mdb(p.workingFolder() + QStringLiteral("restovo.mdb"));
    QVERIFY(mdb.open(QIODevice::WriteOnly));
    mdb.write("current");
    // Closing flushes the text to disk before start-up looks at the file, and lets the same QFile
    // be opened again for reading below.
    mdb.close();
    RarWriter db;
    // The archive holds the same file name with different content, so an overwrite would show as
    // "old" instead of "current".
    db.addFile(QStringLiteral("restovo.mdb"), QByteArray("old"));
    QVERIFY(db.save(p.workingFolder() + QStringLiteral("update/restovodb.bak")));

    TrvUtils utils;

    RunStartUp(utils);
    QVERIFY(mdb.open(QIODevice::ReadOnly));
    QCOMPARE(mdb.readAll(), QByteArray("current"));
}

void TestServiceState::startupSurvivesBrokenAndMissingArchives()
{
    TestPlatform p;
    QDir().mkpath(p.workingFolder() + QStringLiteral("update"));
    // This takes the place of the catalogue archive but has no RAR structure. The logs archive is
    // not created at all, which covers the missing case, while the support archive below is good.
    QFile broken(p.workingFolder() + QStringLiteral("update/restovodb.bak"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a rar");
    broken.close();
    RarWriter support;
    support.addFile(QStringLiteral("no-image.png"), QByteArray("png"));
    QVERIFY(support.save(p.workingFolder() + QStringLiteral("update/suportfiles.bak")));

    TrvUtils utils; // must not throw or stop: the remaining steps still run

    RunStartUp(utils);
    // A failed unpacking must not leave an empty or partial catalogue, since its mere presence
    // would look like a restored one.
    QVERIFY(!QFile::exists(p.workingFolder() + QStringLiteral("restovo.mdb")));
    QVERIFY(QFile::exists(p.workingFolder() + QStringLiteral("no-image.png")));
    // Checked before the folder itself, because a QDir made from an empty path means the current
    // directory, which would pass the next check.
    QVERIFY(!utils.Instalacao.ISODir.isEmpty());
    QVERIFY(QDir(utils.Instalacao.ISODir).exists());
}

void TestServiceState::startupFillsPathsAndSystemFacts()
{
    TestPlatform p;
    p.environment->versions.insert(p.environment->executable, {(2u << 16) | 5u, (0u << 16) | 31u});
    TrvUtils utils;
    RunStartUp(utils);
    QCOMPARE(utils.Instalacao.ExecPath, p.workingFolder());
    QCOMPARE(utils.Instalacao.ISODir, p.workingFolder() + QStringLiteral("Iso/"));
    QVERIFY(QDir(p.workingFolder() + QStringLiteral("update")).exists());
    QCOMPARE(utils.Instalacao.ImgDir, p.dir.path() + QStringLiteral("/temp/WinMemoryCache/"));
    QVERIFY(QDir(utils.Instalacao.ImgDir).exists());
    QCOMPARE(utils.Instalacao.ExecVersion, QStringLiteral("2.5.0.31"));
    QVERIFY(utils.Instalacao.IsWindows64);
    QVERIFY(utils.Instalacao.Iswin7Plus);
    QCOMPARE(utils.Instalacao.OSInfo, QStringLiteral("Microsoft Windows 10 Pro - 64 bits\r\n10.0.19045 (18)"));
    // On 64-bit Windows, SysNative is the alias through which a 32-bit process reaches the real
    // System32 folder without redirection.
    QCOMPARE(utils.Instalacao.win32Dir, p.dir.path() + QStringLiteral("/windows/SysNative/"));
    QCOMPARE(utils.ExitCode, 999);
    QVERIFY(!utils.Servico.ShowProblemSolved);
    QVERIFY(!utils.IschamarPostoColeta);
    QVERIFY(!utils.CloseprocessAlreadyCalled);
}

void TestServiceState::serverAddressesFollowSettings()
{
    TestPlatform p;
    {
        // The inner block destroys this first object before the settings change, so the second
        // start-up works with a new one. Only the ends of the default addresses are compared,
        // leaving the default host free to change.
        TrvUtils utils;
        RunStartUp(utils);
        QVERIFY(utils.Instalacao.RewritersServer.endsWith(QStringLiteral("/restovo/sistema/")));
        QVERIFY(utils.Instalacao.ServerSystemUpdateUrl.endsWith(QStringLiteral("/rvdesktop/restovo.txt")));
        QVERIFY(utils.Instalacao.ServerSystemUpdateUrl.startsWith(QStringLiteral("https://")));
    }
    // Neither setting ends in a slash, so the expected addresses also show that exactly one is put
    // between host and path.
    AppSettings::setValue(AppSettings::Keys::toolServer, QStringLiteral("http://127.0.0.1:8080"));
    AppSettings::setValue(AppSettings::Keys::updateServer, QStringLiteral("http://127.0.0.1:8081"));
    TrvUtils utils;
    RunStartUp(utils);
    QCOMPARE(utils.Instalacao.RewritersServer, QStringLiteral("http://127.0.0.1:8080/restovo/sistema/"));
    QCOMPARE(utils.Instalacao.ServerSystemUpdateUrl, QStringLiteral("http://127.0.0.1:8081/rvdesktop/restovo.txt"));
    // This is the update address without its file name, so both values have to follow the same
    // setting.
    QCOMPARE(utils.Instalacao.ServerSystemUpdate, QStringLiteral("http://127.0.0.1:8081/rvdesktop/"));
}

void TestServiceState::osInfoText()
{
    QCOMPARE(SystemRules::osInfoText(QStringLiteral("Microsoft Windows 7 Professional"), 32, QStringLiteral("6.1.7601"),
                 QStringLiteral("18")),
        QStringLiteral("Microsoft Windows 7 Professional - 32 bits\r\n6.1.7601 (18)"));
    // Empty parts are not dropped: the fixed text around them stays, including the line break and
    // the brackets.
    QCOMPARE(SystemRules::osInfoText(QString(), 0, QString(), QString()), QStringLiteral(" - 0 bits\r\n ()"));
}

void TestServiceState::win7Plus_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("osType");
    QTest::addColumn<bool>("expected");
    QTest::newRow("XP 5.1") << "5.1.2600"
                            << "18" << false;
    QTest::newRow("2003 5.2") << "5.2.3790"
                              << "18" << false;
    QTest::newRow("Vista 6.0") << "6.0.6002"
                               << "18" << false;
    QTest::newRow("7 6.1") << "6.1.7601"
                           << "18" << true;
    QTest::newRow("8.1 6.3") << "6.3.9600"
                             << "18" << true;
    // Parts have to be compared as numbers. As text, "10.0" sorts before "6.1" and this row would
    // come out false.
    QTest::newRow("10 10.0") << "10.0.19045"
                             << "18" << true;
    // By number alone 5.10 is below 6.1 and would be false, like the 5.2 row. The different type
    // in the second column is what makes it true.
    QTest::newRow("Linux kernel 5.10") << "5.10.0-28-amd64"
                                       << "36" << true;
}

void TestServiceState::win7Plus()
{
    QFETCH(QString, version);
    QFETCH(QString, osType);
    QFETCH(bool, expected);
    QCOMPARE(SystemRules::isWin7Plus(version, osType), expected);
}

void TestServiceState::win32Dir_data()
{
    QTest::addColumn<bool>("is64");
    QTest::addColumn<QString>("tail");
    QTest::newRow("32-bit") << false << "system32";
    QTest::newRow("64-bit") << true << "SysNative";
}

void TestServiceState::win32Dir()
{
    QFETCH(bool, is64);
    QFETCH(QString, tail);
    // Joined as the program's other folders, with Qt's separator.
    QCOMPARE(SystemRules::win32Dir(QStringLiteral("W"), is64), QStringLiteral("W/") + tail + QLatin1Char('/'));
}

void TestServiceState::versaoExe()
{
    TestPlatform p;
    // The last part is 65535, the largest that 16 bits hold, so it must not spill into the 3 above
    // it.
    p.environment->versions.insert(QStringLiteral("/x/tool.exe"), {(1u << 16) | 2u, (3u << 16) | 65535u});
    QCOMPARE(TrvUtils::VersaoExe(QStringLiteral("/x/tool.exe")), QStringLiteral("1.2.3.65535"));
    QCOMPARE(TrvUtils::VersaoExe(QStringLiteral("/x/none.exe")), QString());
    // The top bit is set here. Split as an unsigned value the high half is 65535, while a signed
    // shift would turn it into -1.
    QCOMPARE(SystemRules::versionText(0xFFFF0000u, 0x00000001u), QStringLiteral("65535.0.0.1"));
}

void TestServiceState::fecharSistemaRunsOnce_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("plain end") << false;
    QTest::newRow("restart asked") << true;
}

void TestServiceState::fecharSistemaRunsOnce()
{
    QFETCH(bool, reload);
    TestPlatform p;
    TrvUtils utils;
    RunStartUp(utils);
    // Declared after utils, so it is destroyed first and never outlives the object it points to.
    AppRunHost host(&utils);
    utils.SetHost(&host);
    utils.ReloadRestovo = reload;
    utils.FecharSistema();
    QVERIFY(AppLifetime::terminateRequested());
    QVERIFY(utils.CloseprocessAlreadyCalled);
    // Clearing the request makes the second call visible: if it did its work again, the flag would
    // be set once more.
    AppLifetime::resetForTests();
    utils.FecharSistema(); // a timer and a button both end the run
    QVERIFY(!AppLifetime::terminateRequested());
    // Counted after both calls, so a restart that was launched twice would give 2 and fail.
    QCOMPARE(p.shell->started.size(), reload ? 1 : 0);
    if (reload)
        QCOMPARE(p.shell->started.first().program, p.environment->executable);
}

void TestServiceState::ressetRegistryDataRemovesEverythingAndEndsRun()
{
    TestPlatform p;
    const QString key = RegistryKeys::restovo;
    // Text and flag values are both stored before start-up, so the reset is tried on a key that
    // already has content.
    p.registry->createKey(key);
    p.registry->writeText(key, QStringLiteral("DadosClienteNome"), QStringLiteral("Ana"));
    p.registry->writeText(key, QStringLiteral("DadosClienteCPF"), QStringLiteral("52998224725"));
    p.registry->writeFlag(key, QStringLiteral("Driver-Instalado"), true);
    p.registry->writeFlag(key, QStringLiteral("IsAt"), true);
    p.registry->writeText(key, QStringLiteral("Cnpj"), QStringLiteral("11222333000181"));
    TrvUtils utils;
    RunStartUp(utils);
    utils.RessetRegistryData();
    QVERIFY(!p.registry->keyExists(key));
    // The key is gone by now, so this also fixes that reading a flag from an absent key gives
    // false rather than an error.
    QVERIFY(!p.registry->readFlag(key, QStringLiteral("Driver-Instalado")));
    QVERIFY(p.registry->readTextOrEmpty(key, QStringLiteral("DadosClienteNome")).isEmpty());
    QVERIFY(AppLifetime::terminateRequested());
}

void TestServiceState::diagnosticLogMasksCpfAndSecrets()
{
    DiagnosticLog::addSecret(QStringLiteral("S3cr3t-Key"));
    // The dotted and the plain form of a CPF both become the same mask, and a registered secret
    // becomes four asterisks whatever its length.
    QCOMPARE(DiagnosticLog::scrub(QStringLiteral("cpf 529.982.247-25 e 52998224725, chave S3cr3t-Key")),
        QStringLiteral("cpf ***.***.***-** e ***.***.***-**, chave ****"));
    // other numbers stay readable
    QCOMPARE(DiagnosticLog::scrub(QStringLiteral("arquivo de 123456789012 bytes")),
        QStringLiteral("arquivo de 123456789012 bytes"));
}

void TestServiceState::diagnosticLogStaysBounded()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diag.log"));
    DiagnosticLog::install(file);
    const QString line(1000, QLatin1Char('x'));
    // 1200 lines of 1000 characters come to at least 1,200,000 bytes, enough to make the log move
    // on to a second file.
    for (int i = 0; i < 1200; ++i)
        qInfo().noquote() << line;
    // Written last so that it lands in the current file, the one read below, and not in the one
    // set aside as ".1".
    qInfo() << "cpf 529.982.247-25";
    DiagnosticLog::uninstall();
    // The margin of 2000 bytes allows the file to pass its limit by the length of a line or so.
    QVERIFY(QFileInfo(file).size() <= DiagnosticLog::kMaxBytes + 2000);
    QVERIFY(QFile::exists(file + QStringLiteral(".1")));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // Finding the mask proves that the line arrived. Without it, the check for the absent number
    // would also pass on a lost line.
    QVERIFY(all.contains("***.***.***-**"));
    QVERIFY(!all.contains("529.982.247-25"));
}

namespace {
// A Qt message handler is a plain function pointer and cannot carry an object, so the captured
// messages have to live at file level.
QStringList reachedStandardError;
void standardErrorStandIn(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    reachedStandardError << msg;
}
} // namespace

void TestServiceState::diagnosticLogMasksBeforeThePreviousHandler()
{
    // The handler before the log stands for standard error.
    reachedStandardError.clear();
    // Installed before the log, so that the log finds this handler as the previous one and
    // forwards to it.
    const QtMessageHandler original = qInstallMessageHandler(standardErrorStandIn);
    QTemporaryDir dir;
    // Qt Test can run a single function by name, so this case registers the secret itself instead
    // of relying on the earlier one.
    DiagnosticLog::addSecret(QStringLiteral("S3cr3t-Key"));
    DiagnosticLog::install(dir.filePath(QStringLiteral("diag.log")));
    qWarning() << "cliente 529.982.247-25 chave S3cr3t-Key";
    DiagnosticLog::uninstall();
    qInstallMessageHandler(original);
    // One warning must arrive exactly once. The check also protects the [0] accesses below from an
    // empty list.
    QCOMPARE(reachedStandardError.size(), 1);
    QVERIFY2(!reachedStandardError[0].contains(QStringLiteral("529.982.247-25")), qPrintable(reachedStandardError[0]));
    QVERIFY(!reachedStandardError[0].contains(QStringLiteral("S3cr3t-Key")));
    QVERIFY(reachedStandardError[0].contains(QStringLiteral("***.***.***-**")));
}

// Creates a QCoreApplication without any GUI. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestServiceState)
#include "tst_state.moc"
