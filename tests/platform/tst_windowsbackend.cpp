// The Windows backend against the system itself (Windows, or wine).
#include "platform/Shell.h"
#include "platform/windows/RegistrySerialPortMap.h"
#include "platform/windows/WindowsEnvironment.h"
#include "platform/windows/WindowsProcesses.h"
#include "platform/windows/WindowsRegistry.h"
#include "platform/windows/WindowsShell.h"
#include "platform/windows/WindowsWmi.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// A key of this suite's own, away from the program's.
const QString kKey = QStringLiteral("SOFTWARE\\Restovo-Test\\Backend");

// Reads the exit code every 20 ms for at most 30 seconds. On timeout it returns kStillActive, so a
// hung child makes the caller's comparison fail instead of blocking the suite.
quint32 waitForExit(ShellProcess &p)
{
    QDeadlineTimer deadline(30000);
    quint32 code = p.exitCode();
    while (code == ShellProcess::kStillActive && !deadline.hasExpired()) {
        QThread::msleep(20);
        code = p.exitCode();
    }
    return code;
}

// A file that cannot be opened gives an empty string, so the caller fails on the text it expected.
// The bytes are decoded in the local 8-bit code page, not as UTF-8.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}
} // namespace

// Qt Test runs init() and cleanup() around every test and data row. That matters for the registry
// tests, which share one key and each start from its absence.
class TestWindowsBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void registryKeepsTypedValues();
    void registryMissingKeyReadsEmptyAndRefusesWrites();
    void registryDeletesKeysWithTheirValues();
    void environmentFolders();
    void fileVersionFromResourceOrMarker();
    void processesListThisOneAndItsParent();
    void killTreeEndsAChildButNeverThisProcess();
    void commandLine_data();
    void commandLine();
    void batchFileRunsThroughTheInterpreterWithItsRedirection();
    void programOutputIsCaptured();
    void missingProgramDoesNotStart();
    void wmiAnswersTheOperatingSystem();
    void wmiMalformedQueryFails();
    void serialPortMapReadsWithoutFailing();
};

namespace {
// Wine's ntdll exports its version; Windows' does not.
bool runningUnderWine()
{
    // GetModuleHandleW takes no reference on the module, so there is nothing to free.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
} // namespace

void TestWindowsBackend::init()
{
    // Deleted before the test as well as after it, because an aborted run may have left the key
    // behind.
    WindowsRegistry(HKEY_CURRENT_USER).deleteKey(kKey);
}

void TestWindowsBackend::cleanup()
{
    WindowsRegistry(HKEY_CURRENT_USER).deleteKey(kKey);
}

void TestWindowsBackend::registryKeepsTypedValues()
{
    WindowsRegistry r;
    QVERIFY(r.createKey(kKey));
    QVERIFY(r.keyExists(kKey));
    QVERIFY(r.writeInt(kKey, QStringLiteral("Count"), -7));
    QVERIFY(r.writeText(kKey, QStringLiteral("Nome"), QStringLiteral("João da Silva")));
    // A second object reads what the first stored: it is the system's registry.
    WindowsRegistry again;
    // Written as "Count" and read as "count": value names ignore case. The number must also come
    // back signed, as -7 and not as 4294967289.
    QCOMPARE(again.readInt(kKey, QStringLiteral("count")), std::optional<qint32>(-7));
    QCOMPARE(again.readText(kKey, QStringLiteral("NOME")), std::optional<QString>(QStringLiteral("João da Silva")));
    // A value of the other type reads as missing.
    QVERIFY(!again.readInt(kKey, QStringLiteral("Nome")));
    QVERIFY(!again.readText(kKey, QStringLiteral("Count")));
    QVERIFY(again.writeFlag(kKey, QStringLiteral("Flag"), true));
    // Tested while true first, because readFlag gives false for a missing value too and the check
    // after the deletion would otherwise prove nothing.
    QVERIFY(again.readFlag(kKey, QStringLiteral("Flag")));
    QVERIFY(again.deleteValue(kKey, QStringLiteral("Flag")));
    QVERIFY(!again.readFlag(kKey, QStringLiteral("Flag")));
    QVERIFY(again.deleteValue(kKey, QStringLiteral("Flag"))); // gone already
}

// Relies on init() having removed the key, and never creates it.
void TestWindowsBackend::registryMissingKeyReadsEmptyAndRefusesWrites()
{
    WindowsRegistry r;
    QVERIFY(!r.keyExists(kKey));
    QVERIFY(!r.readInt(kKey, QStringLiteral("Count")));
    QVERIFY(!r.readText(kKey, QStringLiteral("Nome")));
    QVERIFY(!r.writeInt(kKey, QStringLiteral("Count"), 1));
    QVERIFY(!r.writeText(kKey, QStringLiteral("Nome"), QStringLiteral("x")));
    // The two refused writes must not have created the key as a side effect.
    QVERIFY(!r.keyExists(kKey));
    // Deleting what is not there counts as success, for a value and for a whole key.
    QVERIFY(r.deleteValue(kKey, QStringLiteral("Count")));
    QVERIFY(r.deleteKey(kKey));
}

void TestWindowsBackend::registryDeletesKeysWithTheirValues()
{
    WindowsRegistry r;
    const QString child = kKey + QStringLiteral("\\Child");
    // init() removed the parent, so createKey has to make both levels of the path.
    QVERIFY(r.createKey(child));
    QVERIFY(r.writeText(child, QStringLiteral("v"), QStringLiteral("1")));
    // The plain Win32 RegDeleteKey refuses a key that has subkeys, so this passes only if
    // deleteKey takes the whole tree down.
    QVERIFY(r.deleteKey(kKey));
    QVERIFY(!r.keyExists(child));
    QVERIFY(!r.keyExists(kKey));
}

void TestWindowsBackend::environmentFolders()
{
    WindowsEnvironment e;
    // Canonical paths are compared so that the spelling of the path does not matter, only the file
    // it leads to.
    QCOMPARE(QFileInfo(e.executablePath()).canonicalFilePath(),
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QVERIFY(!e.specialFolder(Csidl::System).isEmpty());
    QVERIFY(QFileInfo(e.specialFolder(Csidl::Windows)).isDir());
    QVERIFY(!e.specialFolder(Csidl::AppData).isEmpty());
    QVERIFY(!e.specialFolder(Csidl::AppData).contains(QLatin1Char('\\')));
    // An id that names no folder gives an empty path.
    QVERIFY(e.specialFolder(-1).isEmpty());

    // The variable belongs to the whole process, so its value is kept here and put back once the
    // checks on it are done.
    const QByteArray home = qgetenv("RESTOVO_HOME");
    qunsetenv("RESTOVO_HOME");
    QCOMPARE(e.workingFolder(), QStringLiteral("c:/bel-restovo/"));
    qputenv("RESTOVO_HOME", "D:\\lab\\bel");
    QCOMPARE(e.variable(QStringLiteral("restovo_home")), QStringLiteral("D:\\lab\\bel"));
    // workingFolder turns backslashes into slashes and adds the final one, so D:\lab\bel becomes
    // D:/lab/bel/. variable() returns the same text untouched.
    QCOMPARE(e.workingFolder(), QStringLiteral("D:/lab/bel/"));
    // A null array means the variable was not set, which is different from set but empty, so it is
    // removed again rather than written back.
    if (home.isNull())
        qunsetenv("RESTOVO_HOME");
    else
        qputenv("RESTOVO_HOME", home);
    QVERIFY(e.variable(QStringLiteral("RESTOVO_SURELY_NOT_SET")).isEmpty());
}

void TestWindowsBackend::fileVersionFromResourceOrMarker()
{
    WindowsEnvironment e;
    // The system's own libraries carry a version resource.
    const auto system = e.fileVersionWords(e.specialFolder(Csidl::System) + QStringLiteral("/kernel32.dll"));
    QVERIFY(system.has_value());
    // The first word holds the major number in its upper half and the minor in its lower half;
    // 10.0 would be 0xA0000.
    QVERIFY(system->first != 0);
    // Ours carry the marker.
    QTemporaryDir dir;
    const QString marked = dir.filePath(QStringLiteral("tool.exe"));
    QFile f(marked);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given because the text has a zero byte inside: 6 bytes of filler, 14 of
    // marker, 7 of version, the zero and 4 more make 32. Without it the array would end at the
    // zero.
    f.write(QByteArray("MZ....RVFILEVERSION:2.3.4.5\0....", 32));
    // Closed before reading, so that the buffered bytes are on disk.
    f.close();
    // Two parts go into each word: 2.3 is 2 * 65536 + 3 = 0x20003, and 4.5 is 0x40005.
    QCOMPARE(e.fileVersionWords(marked), std::make_optional(std::make_pair(quint32(0x20003), quint32(0x40005))));
    QVERIFY(!e.fileVersionWords(dir.filePath(QStringLiteral("missing.exe"))));
}

void TestWindowsBackend::processesListThisOneAndItsParent()
{
    WindowsProcesses p;
    const QList<ProcessInfo> all = p.list();
    const qint64 self = QCoreApplication::applicationPid();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ProcessInfo &i) { return i.pid == self; });
    // A failed QVERIFY returns from the test, so the iterator is not dereferenced at the end of
    // the list.
    QVERIFY(it != all.end());
    QCOMPARE(it->caption.toLower(), QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
    // Under wine a program started from Linux has no Windows parent.
    if (!runningUnderWine())
        QVERIFY(it->parentPid != 0);
}

void TestWindowsBackend::killTreeEndsAChildButNeverThisProcess()
{
    WindowsShell shell;
    // A copy of the system's ping under a name no other process has.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("restovo-sleeper.exe"));
    QVERIFY(QFile::copy(WindowsEnvironment().specialFolder(Csidl::System) + QStringLiteral("/ping.exe"), copy));
    // Sixty echo requests about a second apart keep the child alive for around a minute, far
    // longer than the test needs.
    auto child = shell.execute(copy, QStringLiteral("-n 60 127.0.0.1"), dir.path(), true);
    QVERIFY(child);
    // Shows the child is running before the kill; otherwise the exit code below could come from a
    // program that ended by itself.
    QCOMPARE(child->exitCode(), ShellProcess::kStillActive);
    WindowsProcesses p;
    // The new process may take a moment to appear in the list, so the check is repeated until it
    // does or Qt's time limit passes.
    QTRY_VERIFY(p.captions().contains(QStringLiteral("restovo-sleeper.exe"), Qt::CaseInsensitive));
    // The console program may have a console host of its own: it goes with it.
    QVERIFY(p.killTree(QStringLiteral("RESTOVO-SLEEPER.EXE")) >= 1);
    // killTree ends a process with exit code 1, and the wait covers the time the system needs to
    // finish it.
    QCOMPARE(waitForExit(*child), quint32(1));
    QCOMPARE(p.killTree(QStringLiteral("restovo-sleeper.exe")), 0);
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name matches this very process, yet nothing is counted and the test goes on: killTree
    // leaves its caller out.
    QCOMPARE(p.killTree(self), 0);
}

void TestWindowsBackend::commandLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("expected");
    // The program's path gets backslashes and quotes, while the parameters are passed on exactly
    // as given.
    QTest::newRow("program") << "C:/tools/flash_tool.exe"
                             << "-s \"a b.txt\" -c download"
                             << "\"C:\\tools\\flash_tool.exe\" -s \"a b.txt\" -c download";
    // Parameters made only of blanks are dropped, with no space left at the end.
    QTest::newRow("no parameters") << "C:/x/act.exe"
                                   << "  "
                                   << "\"C:\\x\\act.exe\"";
    // With /s, cmd strips the first and last quote after /c and runs the rest, here
    // "C:\bel-restovo\run.bat" still in its own quotes. /d skips the AutoRun commands.
    QTest::newRow("batch file") << "C:/bel-restovo/run.bat"
                                << ""
                                << "\"C:\\Windows\\system32\\cmd.exe\" /d /s /c "
                                   "\"\"C:\\bel-restovo\\run.bat\"\"";
    // The extension is recognised in any case. Once the outer quotes are stripped, "C:\a
    // b\Run.CMD" "x y" remains, so both blanks stay protected.
    QTest::newRow("batch file with quotes")
        << "C:/a b/Run.CMD"
        << "\"x y\""
        << "\"C:\\Windows\\system32\\cmd.exe\" /d /s /c \"\"C:\\a b\\Run.CMD\" \"x y\"\"";
}

void TestWindowsBackend::commandLine()
{
    QFETCH(QString, file);
    QFETCH(QString, parameters);
    QFETCH(QString, expected);
    // The interpreter's path is passed in, so the expected text does not depend on where this
    // machine keeps its system folder.
    QCOMPARE(WindowsShell::commandLine(file, parameters, QStringLiteral("C:\\Windows\\system32\\cmd.exe")), expected);
}

void TestWindowsBackend::batchFileRunsThroughTheInterpreterWithItsRedirection()
{
    QTemporaryDir dir;
    QFile bat(dir.filePath(QStringLiteral("saida.bat")));
    QVERIFY(bat.open(QIODevice::WriteOnly));
    // The output name is relative, so the file lands in the working folder given to execute. The
    // code 3 must travel from the batch file through cmd to exitCode().
    bat.write("@echo restovo-ok> resultado.txt\r\n@exit /b 3\r\n");
    bat.close();
    WindowsShell shell;
    // Found in the working folder by its bare name.
    auto p = shell.execute(QStringLiteral("saida.bat"), QString(), dir.path(), true);
    QVERIFY(p);
    QCOMPARE(waitForExit(*p), quint32(3));
    QCOMPARE(readText(dir.filePath(QStringLiteral("resultado.txt"))).trimmed(), QStringLiteral("restovo-ok"));
}

void TestWindowsBackend::programOutputIsCaptured()
{
    QTemporaryDir dir;
    WindowsShell shell;
    const QString cmd = WindowsEnvironment().specialFolder(Csidl::System) + QStringLiteral("/cmd.exe");
    // The second echo goes to the error stream, and both streams must reach the one log, whose
    // bare name is resolved in the working folder.
    auto p = shell.executeCapturing(
        cmd, QStringLiteral("/c echo dito&& echo erro 1>&2"), dir.path(), true, QStringLiteral("saida.log"));
    QVERIFY(p);
    QCOMPARE(waitForExit(*p), quint32(0));
    const QString out = readText(dir.filePath(QStringLiteral("saida.log")));
    QVERIFY2(out.contains(QStringLiteral("dito")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("erro")), qPrintable(out));
}

void TestWindowsBackend::missingProgramDoesNotStart()
{
    QTemporaryDir dir;
    WindowsShell shell;
    QVERIFY(!shell.execute(QStringLiteral("restovo-no-such-tool.exe"), QString(), dir.path(), true));
    // The interpreter itself exists and would start, so execute has to notice the absent batch
    // file before launching it.
    QVERIFY(!shell.execute(QStringLiteral("nada.bat"), QString(), dir.path(), true));
    QVERIFY(!shell.execute(QString(), QString(), dir.path(), true));
}

void TestWindowsBackend::wmiAnswersTheOperatingSystem()
{
    WindowsWmi wmi;
    const auto rows = wmi.tryQuery(QStringLiteral("SELECT Caption, Version, OSType FROM Win32_OperatingSystem"));
    QVERIFY(rows.has_value());
    QCOMPARE(rows->size(), 1);
    // Asked for as "caption" though the query says "Caption": property names ignore case.
    QVERIFY(!rows->first().value(QStringLiteral("caption")).toString().isEmpty());
    QVERIFY(rows->first().value(QStringLiteral("Version")).toString().contains(QLatin1Char('.')));
    QCOMPARE(rows->first().value(QStringLiteral("OSType")).toLongLong(), 18); // WINNT

    const auto self = wmi.query(
        QStringLiteral("SELECT * FROM Win32_Process WHERE ProcessId = %1").arg(QCoreApplication::applicationPid()));
    // Process ids are unique among running processes, so exactly one row can match.
    QCOMPARE(self.size(), 1);
    QCOMPARE(self.first().value(QStringLiteral("Name")).toString().toLower(),
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
}

void TestWindowsBackend::wmiMalformedQueryFails()
{
    WindowsWmi wmi;
    // tryQuery tells a failed query from one without rows; query() gives an empty list for both.
    QVERIFY(!wmi.tryQuery(QStringLiteral("SELEKT nothing")).has_value());
    QVERIFY(wmi.query(QStringLiteral("SELEKT nothing")).isEmpty());
}

void TestWindowsBackend::serialPortMapReadsWithoutFailing()
{
    // The map exists only once a serial driver has written it; either way
    // every entry names a port.
    RegistrySerialPortMap map;
    const auto entries = map.entries();
    // A machine without serial ports is a valid case, so absence only requires an empty list.
    if (!map.exists())
        QVERIFY(entries.isEmpty());
    for (const auto &e : entries)
        QVERIFY(!e.portName.isEmpty());
}

// None of these tests needs a window, so a QCoreApplication is enough and the suite runs without a
// desktop.
QTEST_GUILESS_MAIN(TestWindowsBackend)
#include "tst_windowsbackend.moc"
