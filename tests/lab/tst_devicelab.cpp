/*
 * Puts a simulated lab into a known state, then checks that the platform readers and the simulated
 * vendor tools behave accordingly, judged by exit codes, output, log and files. A case usually
 * plugs a device or sets a scenario through the lab tool, starts a program as a child process and
 * reads the outcome. Children get the lab folder and the clock scale in an environment of their
 * own. Cases that query Platform inside this process set the variables here instead, call
 * Platform::reset() so the services pick them up, and undo both afterwards. A new temporary folder
 * before each case means that no devices, scenarios or copied tools carry over.
 */
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "platform/SerialPortMap.h"
#include "platform/Wmi.h"
#include "support/TestFiles.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The device lab as the program sees it: simulated devices, drives and the
// Android device through the ordinary platform readers (restovo-diag and the
// platform services of this process), and the simulated vendor tools with
// their command lines, device waits, scenarios and the shared time scale.
class TestDeviceLab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void plugAndUnplugAreSeenByWqlAndTheSerialPortMap_data();
    void plugAndUnplugAreSeenByWqlAndTheSerialPortMap();
    void deviceWithoutDriverIsNotOk();
    void removableDrivesAreLogicalDisks();
    void adbListingFollowsTheLab_data();
    void adbListingFollowsTheLab();
    void toolRefusesAWrongCommandLine_data();
    void toolRefusesAWrongCommandLine();
    void toolWaitsForItsDeviceAndEndsAsTheScenarioSays_data();
    void toolWaitsForItsDeviceAndEndsAsTheScenarioSays();
    void spreadtrumConsoleTexts_data();
    void spreadtrumConsoleTexts();
    void scaleFactorAppliesToTheTools();
    void programClockUsesTheSameScale();
    void toolsAreFoundAndEndedByNameWithTheirHelper();

private:
    // An exit code of -1 stands for a run that did not end normally: it crashed, ran out of time
    // or never started. The text holds standard output and standard error together.
    struct Result {
        int exitCode = -1;
        QString out;
    };
    // At the default scale of 1000, a wait of 1200 program seconds takes 1.2 real seconds.
    QProcessEnvironment env(double scale = 1000) const;
    Result run(const QString &program, const QStringList &args, double scale = 1000, int timeoutMs = 30000) const;
    Result lab(const QStringList &args) const { return run(m_bin + QStringLiteral("/tools/lab/restovo-lab"), args); }
    Result wql(const QString &query) const
    {
        return run(m_bin + QStringLiteral("/tools/restovo-diag/restovo-diag"), {QStringLiteral("wql"), query});
    }
    QString tool(const QString &name) const; // the simulated tool installed under a vendor's name
    QString firmwareFile(const QString &relative, const QByteArray &content = "x");

    // Build folder, read once from the environment; the lab tool, restovo-diag and the simulated
    // vendor tool are found below it.
    QString m_bin;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_lab;
};

void TestDeviceLab::initTestCase()
{
    m_bin = qEnvironmentVariable("RESTOVO_BINARY_DIR");
}

// A lab that cannot be set up fails the case here, before its body runs.
void TestDeviceLab::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_lab = m_dir->filePath(QStringLiteral("lab"));
    QCOMPARE(lab({QStringLiteral("init")}).exitCode, 0);
}

void TestDeviceLab::cleanup()
{
    m_dir.reset();
}

// Starts from a copy of the system environment, so PATH and the like remain, and adds the two lab
// variables for the child alone. Programs with different scales can therefore run in the same
// case.
QProcessEnvironment TestDeviceLab::env(double scale) const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("RESTOVO_LAB_ROOT"), m_lab);
    e.insert(QStringLiteral("RESTOVO_CLOCK_SCALE"), QString::number(scale));
    return e;
}

// Runs a program to its end and collects what it printed. The time limit is in real milliseconds
// and is not scaled, so a caller who lowers the scale has to check that the program's waits still
// fit into it.
TestDeviceLab::Result TestDeviceLab::run(
    const QString &program, const QStringList &args, double scale, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(env(scale));
    // Merged channels keep errors and normal output in one text, so callers can search it without
    // knowing which stream a message used.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // The second wait lets the killed process finish before its last output is read and the
        // QProcess is destroyed.
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAll())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// One binary serves for the whole set of vendor tools and is told apart by the name it is copied
// to. The copy keeps its permissions, so it can be started, and a later call with the same name
// reuses it. The tools share one folder, so a helper such as UpgradeDownload.exe lies beside the
// tool that needs it.
QString TestDeviceLab::tool(const QString &name) const
{
    const QString path = m_dir->filePath(QStringLiteral("Rewriters/_pacote/") + name);
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(m_bin + QStringLiteral("/tools/fake-vendor-tool/restovo-fake-tool"), path);
    }
    return path;
}

// Writes a file into the case's firmware folder and returns its full path. One byte is enough by
// default, because these cases care that the file exists and not what is in it.
QString TestDeviceLab::firmwareFile(const QString &relative, const QByteArray &content)
{
    const QString path = m_dir->filePath(QStringLiteral("Iso/fw/") + relative);
    TestFiles::writeFile(path, content);
    return path;
}

void TestDeviceLab::plugAndUnplugAreSeenByWqlAndTheSerialPortMap_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("port"); // empty: no serial port
    QTest::newRow("mediatek download mode") << "mtk-download"
                                            << "USB\\VID_0E8D&PID_2001"
                                            << "/dev/ttyACM0";
    // Spreadtrum and Qualcomm can both expect ttyUSB0 because a row begins with an empty lab and
    // plugs one device.
    QTest::newRow("spreadtrum") << "spreadtrum"
                                << "USB\\VID_1782&PID_4D00"
                                << "/dev/ttyUSB0";
    QTest::newRow("qualcomm") << "qualcomm"
                              << "USB\\VID_05C6&PID_9008"
                              << "/dev/ttyUSB0";
    // This device and the Intel one appear in the device list but bring no serial port.
    QTest::newRow("allwinner") << "allwinner"
                               << "USB\\VID_1F3A&PID_EFE8"
                               << "";
    QTest::newRow("intel") << "intel"
                           << "USB\\VID_8087&PID_07F6"
                           << "";
}

// Follows a device through plugging and unplugging, first through separate restovo-diag runs and
// then through the services in this process, so both ways of reading have to agree.
void TestDeviceLab::plugAndUnplugAreSeenByWqlAndTheSerialPortMap()
{
    QFETCH(QString, kind);
    QFETCH(QString, marker);
    QFETCH(QString, port);
    const QString query = QStringLiteral("SELECT deviceid FROM Win32_PnPEntity");
    const QString diag = m_bin + QStringLiteral("/tools/restovo-diag/restovo-diag");
    // Shows that the id is not there beforehand; otherwise finding it after the plug would prove
    // nothing.
    QVERIFY(!wql(query).out.contains(marker));

    const Result plugged = lab({QStringLiteral("plug"), kind});
    QVERIFY2(plugged.exitCode == 0, qPrintable(plugged.out));
    const Result seen = wql(query);
    QVERIFY2(seen.out.contains(marker), qPrintable(seen.out));
    const Result ports = run(diag, {QStringLiteral("serial-ports")});
    // With no port expected, the text searched for is just the arrow, so a mapping to whatever
    // port would fail the row. With a port, the arrow must be followed by its name.
    QCOMPARE(ports.out.contains(QStringLiteral("-> ") + port), !port.isEmpty());

    // The same readers inside this process, as the program uses them.
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    // The reset follows the change of the variable, so the services are created for this case's
    // lab.
    Platform::reset();
    QString ids;
    for (const WmiRow &row : Platform::wmi().query(query))
        ids += row.value(QStringLiteral("DeviceID")).toString();
    QVERIFY(ids.contains(marker));
    QStringList names;
    for (const auto &e : Platform::serialPorts().entries())
        names << e.portName;
    // Compares the whole list, so a second, unexpected port fails as well.
    QCOMPARE(names, port.isEmpty() ? QStringList() : QStringList{port});

    QCOMPARE(lab({QStringLiteral("unplug"), kind}).exitCode, 0);
    QVERIFY(!wql(query).out.contains(marker));
    // There is no reset between the unplugging and this check: the service has to notice the
    // change by itself.
    QVERIFY(Platform::serialPorts().entries().isEmpty());
    qunsetenv("RESTOVO_LAB_ROOT");
    Platform::reset();
}

// A device lacking its driver is still listed but must drop out as soon as the query asks for
// status OK. Callers that filter on status therefore treat it as not ready.
void TestDeviceLab::deviceWithoutDriverIsNotOk()
{
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("intel-sem-driver")}).exitCode, 0);
    QVERIFY(
        wql(QStringLiteral("SELECT deviceid FROM Win32_PnPEntity")).out.contains(QStringLiteral("VID_8087&PID_07F6")));
    QVERIFY(!wql(QStringLiteral("SELECT deviceid FROM Win32_PnPEntity where status='OK'"))
                 .out.contains(QStringLiteral("VID_8087")));
    const QString rockusb =
        QStringLiteral("SELECT * FROM Win32_PnPEntity where caption='Rockusb Device' and status='OK'");
    // The Intel device is still plugged at this point, so the empty answer also shows that the
    // caption filter works. The text [0] marks the first row of the printout.
    QVERIFY(!wql(rockusb).out.contains(QStringLiteral("[0]")));
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("rockchip")}).exitCode, 0);
    QVERIFY(wql(rockusb).out.contains(QStringLiteral("VID_2207")));
}

void TestDeviceLab::removableDrivesAreLogicalDisks()
{
    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("8G"), QStringLiteral("fat32"),
                     QStringLiteral("BELMORA")})
                 .exitCode,
        0);
    // A drive added with none as its file system gets no label, so it is recognised below by its
    // size and its device name.
    QCOMPARE(
        lab({QStringLiteral("drive"), QStringLiteral("add"), QStringLiteral("16G"), QStringLiteral("none")}).exitCode,
        0);
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    Platform::reset();
    const auto rows = Platform::wmi().query(
        QStringLiteral("SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2"));
    // The rows are already in hand, so the environment is put back before the first comparison and
    // a failing one cannot leave it changed for the next case.
    qunsetenv("RESTOVO_LAB_ROOT");
    Platform::reset();
    // Two drives were added, and the rows are expected in the order of adding: the formatted one
    // first, then the raw one.
    QCOMPARE(rows.size(), 2);
    // the formatted drive is mounted on its content folder
    QCOMPARE(rows[0].value(QStringLiteral("FileSystem")).toString(), QStringLiteral("FAT32"));
    QCOMPARE(rows[0].value(QStringLiteral("Name")).toString(), m_lab + QStringLiteral("/media/BELMORA"));
    QVERIFY(QFileInfo(m_lab + QStringLiteral("/media/BELMORA")).isDir());
    // the raw one has no file system and its own size
    QVERIFY(rows[1].value(QStringLiteral("FileSystem")).isNull());
    // Sizes count in decimal units, as drive makers do: 16G is 16 times 1000 cubed, not the
    // 17179869184 bytes of 16 times 1024 cubed.
    QCOMPARE(rows[1].value(QStringLiteral("Size")).toString(), QStringLiteral("16000000000"));

    QCOMPARE(lab({QStringLiteral("drive"), QStringLiteral("remove"), QStringLiteral("BELMORA")}).exitCode, 0);
    const Result left =
        wql(QStringLiteral("SELECT DriveType,FileSystem,Name,Size FROM Win32_LogicalDisk Where DriveType=2"));
    QVERIFY(!left.out.contains(QStringLiteral("BELMORA")));
    // The raw drive has no mount folder, so it is listed under its device name. It must survive
    // the removal of the other one.
    QVERIFY(left.out.contains(QStringLiteral("/dev/sd")));
}

void TestDeviceLab::adbListingFollowsTheLab_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("lastLine");
    // With no device the heading is the last line of the listing; in the other states it is the
    // device line, with a tab between serial number and state.
    QTest::newRow("absent") << "absent"
                            << "List of devices attached";
    QTest::newRow("unauthorized") << "unauthorized"
                                  << "BLM0A1B2C3D4\tunauthorized";
    QTest::newRow("offline") << "offline"
                             << "BLM0A1B2C3D4\toffline";
    QTest::newRow("device") << "device"
                            << "BLM0A1B2C3D4\tdevice";
}

void TestDeviceLab::adbListingFollowsTheLab()
{
    QFETCH(QString, state);
    QFETCH(QString, lastLine);
    QCOMPARE(lab({QStringLiteral("adb"), state}).exitCode, 0);
    // Copies the lab's adb into the given folder, from where it is started as adb.exe in the lines
    // below.
    QCOMPARE(lab({QStringLiteral("install-adb"), m_dir->filePath(QStringLiteral("home"))}).exitCode, 0);
    const Result listing = run(m_dir->filePath(QStringLiteral("home/adb.exe")), {QStringLiteral("devices")});
    QCOMPARE(listing.exitCode, 0);
    // Trimming removes the line breaks at the end, so the last piece is a line with text and not
    // an empty one.
    QCOMPARE(listing.out.trimmed().split(QLatin1Char('\n')).last(), lastLine);
    // the maker's Android device shows on USB while it is attached
    QCOMPARE(wql(QStringLiteral("SELECT deviceid FROM Win32_PnPEntity")).out.contains(QStringLiteral("VID_18D1")),
        state != QLatin1String("absent"));
    // files go over only to an authorised device
    const QString picture = firmwareFile(QStringLiteral("foto.png"));
    const Result push = run(m_dir->filePath(QStringLiteral("home/adb.exe")),
        {QStringLiteral("push"), picture, QStringLiteral("/sdcard/Pictures")});
    // Comparing two truth values checks both directions: the push must succeed for an authorised
    // device and must fail for the other three states. The file check after it makes sure that a
    // failed push leaves nothing behind.
    QCOMPARE(push.exitCode == 0, state == QLatin1String("device"));
    QCOMPARE(QFile::exists(m_lab + QStringLiteral("/android/storage/sdcard/Pictures/foto.png")),
        state == QLatin1String("device"));
}

// The words IMAGE, PAC, PROGRAMMER and FOLDER are placeholders that the test replaces with real
// paths before it starts the tool.
void TestDeviceLab::toolRefusesAWrongCommandLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("flash_tool without -s")
        << "flash_tool.exe" << QStringList{"-d", "MTK_AllInOne_DA.bin", "-c", "firmware-upgrade", "scatter"};
    // The option is present but its value is empty, which has to count as a missing file and not
    // as a valid line.
    QTest::newRow("flash_tool with an empty scatter path")
        << "flash_tool.exe" << QStringList{"-d", "MTK_AllInOne_DA.bin", "-c", "firmware-upgrade", "-s", ""};
    QTest::newRow("SpDT with another type") << "SpDT.exe" << QStringList{"-dl_type", "format", "-scatter", "x"};
    // The switch is case-sensitive: the accepted form has a small f.
    QTest::newRow("LiveConsole with /F") << "LiveConsole.exe" << QStringList{"IMAGE", "/F"};
    QTest::newRow("LiveConsole without an image") << "LiveConsole.exe" << QStringList{"", "/f"};
    // The same two arguments as the accepted line, in the wrong order.
    QTest::newRow("act with the image first") << "act.exe" << QStringList{"IMAGE", "uf"};
    QTest::newRow("cflasher without -f") << "cflasher.exe" << QStringList{"FOLDER"};
    QTest::newRow("DownloadTool with 12 images") << "DownloadTool.exe" << QStringList{"-c", "USB1", "--erase-mode=2"};
    QTest::newRow("CmdDloader without the port") << "CmdDloader.exe" << QStringList{"-C", "-pac", "PAC"};
    QTest::newRow("QSaharaServer without 13:")
        << "QSaharaServer.exe" << QStringList{"-p", "\\\\.\\com7", "-s", "PROGRAMMER"};
    QTest::newRow("fh_loader without --reset")
        << "fh_loader.exe"
        << QStringList{"--port=\\\\.\\com7", "--sendxml=rawprogram_unsparse.xml,patch0.xml", "--search_path=FOLDER",
               "--noprompt", "--showpercentagecomplete", "--memoryname=eMMC"};
}

// Runs a tool with a faulty line and expects the refusal in three places: the exit code, the
// message and the lab's log.
void TestDeviceLab::toolRefusesAWrongCommandLine()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    // Real files where the line names them, so only the form is wrong.
    const QString image = firmwareFile(QStringLiteral("fw.img"));
    const QString pac = firmwareFile(QStringLiteral("fw.pac"));
    const QString programmer = firmwareFile(QStringLiteral("prog_emmc_firehose_8953_ddr.mbn"));
    // The replacement is case-sensitive, so the option -pac stays as it is while the value PAC
    // becomes a path.
    for (QString &a : args)
        a.replace(QStringLiteral("IMAGE"), image)
            .replace(QStringLiteral("PAC"), pac)
            .replace(QStringLiteral("PROGRAMMER"), programmer)
            .replace(QStringLiteral("FOLDER"), QFileInfo(image).absolutePath());
    // With its device attached, LiveConsole would have something to write to, so its refusal can
    // only come from the command line.
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("allwinner")}).exitCode, 0);
    const Result r = run(tool(name), args);
    // Code 2 is kept for a refused line; a run that started and then failed ends with 1, as the
    // scenario rows show.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.contains(QStringLiteral("linha de comando inválida")), qPrintable(r.out));
    QVERIFY(TestFiles::readFile(m_lab + QStringLiteral("/tools.log")).contains("\"event\": \"recusado\""));
}

void TestDeviceLab::toolWaitsForItsDeviceAndEndsAsTheScenarioSays_data()
{
    QTest::addColumn<QString>("name");
    // The device to plug, while the family is the key under which the scenario is stored. The two
    // can differ: mtk-download and mtk-preloader both belong to mediatek.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("outcome");
    // -1 is not a code the tool returns; it marks a tool that must still be running when the test
    // stops waiting.
    QTest::addColumn<int>("exitCode");
    // True means that the device has gone from the lab after the run, as it does after a success.
    // After a failure, an early exit or a hang it is still attached.
    QTest::addColumn<bool>("deviceLeft");
    QTest::newRow("flash_tool success") << "flash_tool.exe"
                                        << "mtk-download"
                                        << "mediatek"
                                        << "success" << 0 << true;
    QTest::newRow("SpDT early exit") << "SpDT.exe"
                                     << "mtk-preloader"
                                     << "mediatek"
                                     << "early-exit" << 1 << false;
    QTest::newRow("LiveConsole success") << "LiveConsole.exe"
                                         << "allwinner"
                                         << "allwinner"
                                         << "success" << 0 << true;
    QTest::newRow("LiveConsole early exit") << "LiveConsole.exe"
                                            << "allwinner"
                                            << "allwinner"
                                            << "early-exit" << 1 << false;
    QTest::newRow("act fail") << "act.exe"
                              << "rockchip"
                              << "rockchip"
                              << "fail" << 1 << false;
    QTest::newRow("DownloadTool success") << "DownloadTool.exe"
                                          << "intel"
                                          << "intel"
                                          << "success" << 0 << true;
    QTest::newRow("fh_loader success") << "fh_loader.exe"
                                       << "qualcomm"
                                       << "qualcomm"
                                       << "success" << 0 << true;
    QTest::newRow("LiveConsole hangs") << "LiveConsole.exe"
                                       << "allwinner"
                                       << "allwinner"
                                       << "hang" << -1 << false;
}

// Builds an accepted command line for the named tool, sets the scenario, and then checks the
// waiting, the ending and what became of the device.
void TestDeviceLab::toolWaitsForItsDeviceAndEndsAsTheScenarioSays()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, family);
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    QFETCH(bool, deviceLeft);
    QStringList args;
    if (name == QLatin1String("flash_tool.exe")) {
        // The command line gives this file without a folder, so it has to lie in the tool's own
        // folder, which is also the working directory set below.
        TestFiles::writeFile(QFileInfo(tool(name)).absolutePath() + QStringLiteral("/MTK_AllInOne_DA.bin"), "da");
        args = {"-d", "MTK_AllInOne_DA.bin", "-c", "firmware-upgrade", "-s",
            firmwareFile(QStringLiteral("images/MT8163_Android_scatter.txt"))};
    } else if (name == QLatin1String("SpDT.exe")) {
        args = {"-dl_type", "firmware_upgrade", "-scatter", firmwareFile(QStringLiteral("MT6580_Android_scatter.txt"))};
    } else if (name == QLatin1String("LiveConsole.exe")) {
        args = {firmwareFile(QStringLiteral("TB700K_v1.0.img")), "/f"};
    } else if (name == QLatin1String("act.exe")) {
        args = {"uf", firmwareFile(QStringLiteral("update.img"))};
    } else if (name == QLatin1String("DownloadTool.exe")) {
        args = {"-c", "USB1", "--erase-mode=2"};
        // The accepted line carries these thirteen images after the options.
        for (const char *img : {"boot", "cache", "misc", "mobilevisor", "mvconfig_smp_64bit_bypass", "psi_flash_tablet",
                 "recovery", "secvm", "slb", "splash_img", "system", "ucode_patch", "userdata"})
            args << firmwareFile(QLatin1String(img) + QStringLiteral(".fls"));
    } else if (name == QLatin1String("fh_loader.exe")) {
        // The two files are named in the command line without a folder; the tool finds them
        // through the search path, so the returned paths are not needed.
        firmwareFile(QStringLiteral("rawprogram_unsparse.xml"));
        firmwareFile(QStringLiteral("patch0.xml"));
        args = {"--port=/dev/ttyUSB0", "--sendxml=rawprogram_unsparse.xml,patch0.xml",
            "--search_path=" + m_dir->filePath(QStringLiteral("Iso/fw/")), "--noprompt", "--showpercentagecomplete",
            "--memoryname=eMMC", "--reset"};
    }
    // Set before the tool starts, so the tool finds its scenario in place from the beginning.
    QCOMPARE(lab({QStringLiteral("scenario"), family, outcome}).exitCode, 0);

    QProcess p;
    p.setProcessEnvironment(env(100)); // a device wait of 1200 s lasts 12 real seconds
    p.setWorkingDirectory(QFileInfo(tool(name)).absolutePath()); // the tool's folder, as the flows start it
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The flows start most tools before the device is plugged: the tool waits.
    if (name != QLatin1String("fh_loader.exe")) {
        p.start(tool(name), args);
        // At scale 100 these 1.5 real seconds are 150 program seconds, well inside the device
        // wait, so the tool must still be running.
        QVERIFY(!p.waitForFinished(1500));
        QVERIFY2(p.readAll().contains("aguardando dispositivo"), qPrintable(name));
        QCOMPARE(lab({QStringLiteral("plug"), kind}).exitCode, 0);
    } else {
        // This tool is given a port on its command line, so the device that provides /dev/ttyUSB0
        // has to be there first.
        QCOMPARE(lab({QStringLiteral("plug"), kind}).exitCode, 0);
        p.start(tool(name), args);
    }
    if (exitCode < 0) {
        QVERIFY(!p.waitForFinished(8000)); // 800 program seconds and still at work
        // A hanging tool never ends by itself, so it is killed here; otherwise it would outlive
        // the case and its folder.
        p.kill();
        p.waitForFinished();
    } else {
        // 20 real seconds are 2000 program seconds at this scale, an upper limit for the work
        // after the device has appeared.
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
    }
    const bool stillThere =
        lab({QStringLiteral("status")}).out.contains(QStringLiteral(" ") + kind + QStringLiteral(" "));
    QCOMPARE(stillThere, !deviceLeft);
}

void TestDeviceLab::spreadtrumConsoleTexts_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("texts");
    // A text that must not occur, so a run that prints both endings fails too.
    QTest::addColumn<QString>("absent");
    QTest::newRow("success") << "success" << 0
                             << QStringList{"Detecting download device ...", "Loading pac file ...", "FDL",
                                    "DownLoad Passed"}
                             << "DownLoad Failed";
    QTest::newRow("fail") << "fail" << 1
                          << QStringList{"Detecting download device ...", "Loading pac file ...", "FDL",
                                 "DownLoad Failed"}
                          << "DownLoad Passed";
    // Fail and early exit both return 1. The text tells them apart: a plain failure gets as far as
    // FDL, an early exit stops before it.
    QTest::newRow("early exit") << "early-exit" << 1 << QStringList{"Loading pac file ...", "DownLoad Failed"} << "FDL";
}

// Checks the console texts in their order, since the exit code alone does not show how far the
// download went.
void TestDeviceLab::spreadtrumConsoleTexts()
{
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    QFETCH(QStringList, texts);
    QFETCH(QString, absent);
    // Called only to put the helper into the tools' folder before CmdDloader.exe runs.
    tool(QStringLiteral("UpgradeDownload.exe"));
    QCOMPARE(lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), outcome}).exitCode, 0);
    // The device is plugged before the start, so the run goes straight to work and gets
    // /dev/ttyUSB0, the port named in its arguments.
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("spreadtrum")}).exitCode, 0);
    const Result r = run(tool(QStringLiteral("CmdDloader.exe")),
        {QStringLiteral("-C"), QStringLiteral("-pac"), firmwareFile(QStringLiteral("P6001_V1.0.pac")),
            QStringLiteral("-port"), QStringLiteral("/dev/ttyUSB0")});
    QCOMPARE(r.exitCode, exitCode);
    qsizetype at = 0;
    for (const QString &t : texts) { // in this order
        const qsizetype found = r.out.indexOf(t, at);
        QVERIFY2(found >= 0, qPrintable(t + QStringLiteral(" in ") + r.out));
        // The next search starts where this text was found, so a text that occurs only earlier in
        // the output does not count. Finding FDL before "Loading pac file ..." alone, for example,
        // would fail.
        at = found;
    }
    QVERIFY(!r.out.contains(absent));
}

// Runs the same job at two scales and compares the real time taken, which shows that the tool's
// work, and not only its device wait, follows the scale.
void TestDeviceLab::scaleFactorAppliesToTheTools()
{
    // LiveConsole works 180 s of program time after its device appears.
    const QString image = firmwareFile(QStringLiteral("TB700K_v1.0.img"));
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("allwinner")}).exitCode, 0);
    QProcess slow;
    slow.setProcessEnvironment(env(60)); // 180 s -> 3 real seconds
    slow.start(tool(QStringLiteral("LiveConsole.exe")), {image, QStringLiteral("/f")});
    QVERIFY(slow.waitForStarted());
    QVERIFY(!slow.waitForFinished(1500)); // 90 program seconds: still writing
    // The limit is generous, so a busy machine does not fail the case; the check above is the one
    // that proves the slow scale.
    QVERIFY(slow.waitForFinished(20000));
    QCOMPARE(slow.exitCode(), 0);

    // A successful run makes the device leave the lab, so it has to be plugged again or the second
    // run would wait for it.
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("allwinner")}).exitCode, 0);
    QElapsedTimer t;
    t.start();
    const Result fast =
        run(tool(QStringLiteral("LiveConsole.exe")), {image, QStringLiteral("/f")}, 36000, 20000); // 180 s -> 5 ms
    QCOMPARE(fast.exitCode, 0);
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed()))); // the slow scale needed more than this
}

// The program's own clock has to read the same variable as the tools, or its waits and theirs
// would drift apart.
void TestDeviceLab::programClockUsesTheSameScale()
{
    qputenv("RESTOVO_CLOCK_SCALE", "250");
    // The clock is chosen when the services are created, so a change of the variable takes effect
    // only after a reset.
    Platform::reset();
    auto *scaled = dynamic_cast<ScaledClock *>(&Platform::clock());
    QVERIFY(scaled);
    QCOMPARE(scaled->speedUp(), 250.0);
    // 5000 ms divided by the scale of 250 gives 20 ms.
    QCOMPARE(Platform::clock().timerInterval(5000), 20);
    qunsetenv("RESTOVO_CLOCK_SCALE");
    Platform::reset();
    // Without the variable the program must get a different clock class, not a ScaledClock at some
    // default.
    QVERIFY(!dynamic_cast<ScaledClock *>(&Platform::clock()));
}

// Ending a tool by name must also end the helper it started. The hang scenario keeps both alive
// long enough to be found and killed.
void TestDeviceLab::toolsAreFoundAndEndedByNameWithTheirHelper()
{
    // CmdDloader.exe writing (scenario "hang"), with UpgradeDownload.exe as its child.
    tool(QStringLiteral("UpgradeDownload.exe"));
    QCOMPARE(lab({QStringLiteral("scenario"), QStringLiteral("spreadtrum"), QStringLiteral("hang")}).exitCode, 0);
    QCOMPARE(lab({QStringLiteral("plug"), QStringLiteral("spreadtrum")}).exitCode, 0);
    QProcess p;
    p.setProcessEnvironment(env(1000));
    p.start(tool(QStringLiteral("CmdDloader.exe")),
        {QStringLiteral("-C"), QStringLiteral("-pac"), firmwareFile(QStringLiteral("P6001_V1.0.pac")),
            QStringLiteral("-port"), QStringLiteral("/dev/ttyUSB0")});
    QDeadlineTimer deadline(10000);
    QByteArray out;
    // Collects output until FDL2 appears, the ten seconds are over or the tool has ended. Pieces
    // are appended before the search, because the text may arrive split over two reads. Seeing
    // FDL2 means that the tool is well into its work when the process list is read.
    while (!out.contains("FDL2") && !deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        out += p.readAll();
    }
    // On failure the whole output is printed, which shows how far the tool got.
    QVERIFY2(out.contains("FDL2"), out.constData());
    Processes &processes = Platform::processes();
    QVERIFY(processes.captions().contains(QStringLiteral("CmdDloader.exe")));
    QVERIFY(
        processes.captions().contains(QStringLiteral("UpgradeDownload.exe"))); // longer than the kernel's 15-byte name
    // The name is given in small letters although the tool was started as CmdDloader.exe, so the
    // match must ignore case. At least two processes have to be counted: the tool and its helper.
    QVERIFY(processes.killTree(QStringLiteral("cmddloader.exe")) >= 2);
    QVERIFY(p.waitForFinished(5000));
    // The helper is not a child of this process, so there is no QProcess to wait on. The process
    // list is read every 50 ms instead, for up to five seconds, as the entry may take a moment to
    // go.
    QDeadlineTimer gone(5000);
    while (processes.captions().contains(QStringLiteral("UpgradeDownload.exe")) && !gone.hasExpired())
        QTest::qWait(50);
    QVERIFY(!processes.captions().contains(QStringLiteral("UpgradeDownload.exe")));
}

QTEST_MAIN(TestDeviceLab)
#include "tst_devicelab.moc"
