/*
 * Drives the transfer screen from a package folder to the simulated device, then compares the adb
 * runs recorded in the lab's log, the copies in the lab's Android storage and the progress values
 * with what the package should give. A new lab, screens and a sped-up clock are set up before a
 * case and taken down after it, so no case reads another's log. The command line and search cases
 * call those classes directly. The transfer cases first write files into the package folder, then
 * show the screen, wait for the success screen and only then read the log.
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "customization/AdbCommandLine.h"
#include "customization/CustomFileSearch.h"
#include "customization/TCustomTransferFiles.h"
#include "customization/TcustomSucess.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/WindowsCommandLine.h"
#include "platform/linux/LinuxShell.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "support/ResponsivenessProbe.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "widgets/StagePanel.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

// The customization transfer over the real shell and the lab's simulated
// adb: which files go, in which order, with which command lines.
class TestCustomTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void quotedPathReadsBackWhole_data();
    void quotedPathReadsBackWhole();
    void commandLines();
    void searchFindsEveryKindInSubFolders();
    void transfer_data();
    void transfer();
    void failingPushIsLoggedAndTheFlowEnds();
    void windowKeepsTurningWhileAdbRuns();

private:
    bool lab(const QStringList &args) const;
    QList<QStringList> adbArgs() const; // arguments of each adb run, in order
    // Ends in a slash, so relative names can be appended as they are, and cutting package().size()
    // characters from a full path gives the relative name back.
    QString package() const { return m_platform->workingFolder() + QStringLiteral("Iso/custom/"); }
    void runTransfer();

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Root of the lab. The lab tool receives it through RESTOVO_LAB_ROOT, and the checks read
    // tools.log and the android folder below it.
    QString m_lab;
};

// The variables are set before the first lab() call, because the child process inherits this
// process's environment and finds its lab folder there.
void TestCustomTransfer::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_lab = m_dir->filePath(QStringLiteral("lab"));
    // A home of its own and a port other than adb's usual 5037 keep the case apart from the user's
    // settings and from an adb server already running.
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("ANDROID_ADB_SERVER_PORT", "15138");
    qputenv("RESTOVO_LAB_ROOT", m_lab.toUtf8());
    QVERIFY(lab({QStringLiteral("init")}));
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("device")}));
    // The lab's adb stands in for the installed one.
    const QString helpers = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(lab({QStringLiteral("install-adb"), helpers}));
    qputenv("RESTOVO_HELPER_DIRS", helpers.toUtf8());
    CreateScreens();
    Platform::setShell(std::make_unique<LinuxShell>());
    // Waits run fifty times faster: an interval of 5000 ms lasts 100 ms.
    Platform::setClock(std::make_unique<ScaledClock>(50));
    rvUtils->Servico.ItemIsoPlace = package();
    QDir().mkpath(package());
}

// The screens go first, while the folders and the platform they worked with still exist.
void TestCustomTransfer::cleanup()
{
    qunsetenv("RESTOVO_HELPER_DIRS");
    DestroyScreens();
    m_dir.reset();
    m_platform.reset();
}

// Reports success only for a normal exit with code 0 within 30 seconds. Standard output is thrown
// away, so a caller learns that a step failed but not what the tool printed there.
bool TestCustomTransfer::lab(const QStringList &args) const
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("RESTOVO_BINARY_DIR") + QStringLiteral("/tools/lab/restovo-lab"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The log holds one JSON object per line. Only the start event of an adb run counts, so a run
// gives one entry whatever else it logs. The empty piece after the last line break parses to an
// empty object and is skipped, and a missing log gives an empty list.
QList<QStringList> TestCustomTransfer::adbArgs() const
{
    QList<QStringList> runs;
    QFile f(m_lab + QStringLiteral("/tools.log"));
    if (!f.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("tool")).toString() != QLatin1String("adb")
            || o.value(QStringLiteral("event")).toString() != QLatin1String("iniciado"))
            continue;
        QStringList args;
        for (const QJsonValue &v : o.value(QStringLiteral("args")).toArray())
            args << v.toString();
        runs << args;
    }
    return runs;
}

void TestCustomTransfer::runTransfer()
{
    formPrincipal->show();
    formPrincipal->Fs.ExibirForm(formPrincipal->panelStage, CustomTransferFiles);
    // The wait keeps the event loop turning, which the transfer needs to move on. A timeout is
    // recorded as a failure but returns from this helper only, so the caller still runs the lines
    // after it.
    QTRY_VERIFY_WITH_TIMEOUT(customSucess->isVisible(), 60000);
}

// These paths contain what a command line could split, redirect, expand or cut short. The empty
// path has to survive as an argument of its own instead of vanishing.
void TestCustomTransfer::quotedPathReadsBackWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/home/ana/bel-restovo/Iso/c/foto.png";
    QTest::newRow("blanks") << "/home/ana/bel restovo/Iso/minhas fotos/foto 1.png";
    QTest::newRow("ampersand and semicolon") << "/x/a&b;c|d>e<f.png";
    QTest::newRow("double quotes") << "/x/diz \"oi\".png";
    QTest::newRow("backslash before a quote") << "/x/a\\\"b.png";
    // In memory the path ends in two backslashes, right before the closing quote. By the Windows
    // argument rules an undoubled pair there would read back as one backslash.
    QTest::newRow("trailing backslashes") << "/x/pasta\\\\";
    QTest::newRow("percent and caret") << "/x/100%^done%PATH%.png";
    QTest::newRow("empty") << "";
}

// Builds the line and parses it again, so the quoting is judged by the arguments that come out and
// not by its exact text.
void TestCustomTransfer::quotedPathReadsBackWhole()
{
    QFETCH(QString, path);
    const auto line = AdbCommandLine::push(path, QStringLiteral("/sdcard/Pictures"));
    QVERIFY(line);
    const auto parsed = WindowsCommandLine::parseBatchLine(*line);
    QVERIFY2(parsed, qPrintable(*line));
    QCOMPARE(parsed->arguments, (QStringList{"adb.exe", "push", path, "/sdcard/Pictures"}));
    // The > in one of the paths must stay inside its argument; taken as a redirection it would
    // show up here as an output file.
    QVERIFY(parsed->stdoutFile.isEmpty());
}

// Fixes the text itself, down to the two blanks after adb.exe for push and install and the single
// one for reboot, which a parsed line would no longer show.
void TestCustomTransfer::commandLines()
{
    QCOMPARE(*AdbCommandLine::push(QStringLiteral("/c/a b.png"), QStringLiteral("/sdcard/Pictures")),
        QStringLiteral("adb.exe  push \"/c/a b.png\" /sdcard/Pictures"));
    QCOMPARE(
        *AdbCommandLine::install(QStringLiteral("/c/app.apk")), QStringLiteral("adb.exe  install -f \"/c/app.apk\""));
    QCOMPARE(AdbCommandLine::reboot(), QStringLiteral("adb.exe reboot"));
    // no one-line command file can carry a line break
    QVERIFY(!AdbCommandLine::push(QStringLiteral("/c/a\nb.png"), QStringLiteral("/sdcard/Pictures")));
    QVERIFY(!AdbCommandLine::install(QStringLiteral("/c/a\rb.apk")));
}

void TestCustomTransfer::searchFindsEveryKindInSubFolders()
{
    const QString root = package();
    for (const char *name : {"b.png", "a.PNG", "sub/c.png", "sub/deeper/d.jpg", "0.jpg", "v/clip.mp4", "song.Mp3",
             "apps/x.apk", "notes.txt", "png"})
        QVERIFY(TestFiles::writeFile(root + QLatin1String(name), "x"));
    const CustomFileSearch::Lists l = CustomFileSearch::collect(root);
    // PNG files come before JPG files, so 0.jpg follows sub/c.png, and within a kind the files of
    // the root precede those in sub-folders. The case of the extension does not matter. The lists
    // are compared whole, so notes.txt and the file named png, which has no dot, must be in none
    // of them.
    QCOMPARE(l.aImages,
        (QStringList{root + "a.PNG", root + "b.png", root + "sub/c.png", root + "0.jpg", root + "sub/deeper/d.jpg"}));
    QCOMPARE(l.aVideos, QStringList{root + "v/clip.mp4"});
    QCOMPARE(l.aMusic, QStringList{root + "song.Mp3"});
    QCOMPARE(l.aApk, QStringList{root + "apps/x.apk"});
    QVERIFY(CustomFileSearch::find(root + QStringLiteral("missing"), QStringLiteral("*.png")).isEmpty());
}

void TestCustomTransfer::transfer_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected"); // "push <file> <dest>" / "install <file>", then reboot
    // each value the item bar shows, from 0 at the screen's start; each kind
    // starts again at 0 over its own files
    QTest::addColumn<QList<int>>("itemValues");
    QTest::newRow("3 PNG and 2 JPG, PNG first")
        << QStringList{"0.jpg", "1.jpg", "a.png", "b.png", "c.png"}
        << QStringList{"push a.png /sdcard/Pictures", "push b.png /sdcard/Pictures", "push c.png /sdcard/Pictures",
               "push 0.jpg /sdcard/Pictures", "push 1.jpg /sdcard/Pictures"}
        << QList<int>{0, 1, 2, 3, 4};
    // One video and one song both sit at 0, and a repeated 0 is not reported again, so only the
    // starting value is seen.
    QTest::newRow("no pictures") << QStringList{"clip.mp4", "song.mp3"}
                                 << QStringList{"push clip.mp4 /sdcard/Movies", "push song.mp3 /sdcard/Music"}
                                 << QList<int>{0};
    QTest::newRow("APKs only") << QStringList{"b.apk", "a.apk"} << QStringList{"install a.apk", "install b.apk"}
                               << QList<int>{0, 1};
    // The two pictures give 0 and 1. The single video, song and APK then all stand at 0, which
    // shows as one return to 0.
    QTest::newRow("files in sub-folders")
        << QStringList{"fotos/viagem/x.png", "y.jpg", "media/v/z.mp4", "m/s.mp3", "apps/k.apk"}
        << QStringList{"push fotos/viagem/x.png /sdcard/Pictures", "push y.jpg /sdcard/Pictures",
               "push media/v/z.mp4 /sdcard/Movies", "push m/s.mp3 /sdcard/Music", "install apps/k.apk"}
        << QList<int>{0, 1, 0};
    // If a shell split the third name at the semicolon, it would run touch and leave a file
    // behind, which transfer() looks for at the end. The file in the sub-folder goes after x;
    // although m sorts before x.
    QTest::newRow("names with blanks, quotes, & and ;")
        << QStringList{"minhas fotos/foto 1.png", "a&b.png", "x; touch pwned.png", "diz \"oi\".jpg", "app & co.apk"}
        << QStringList{"push a&b.png /sdcard/Pictures", "push x; touch pwned.png /sdcard/Pictures",
               "push minhas fotos/foto 1.png /sdcard/Pictures", "push diz \"oi\".jpg /sdcard/Pictures",
               "install app & co.apk"}
        << QList<int>{0, 1, 2, 3, 0};
}

void TestCustomTransfer::transfer()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, itemValues);
    // A file's content is its own relative name, so a copy on the device can be traced to its
    // source.
    for (const QString &f : files)
        QVERIFY(TestFiles::writeFile(package() + f, f.toUtf8()));
    // The spy is connected before the screen is shown, or the starting 0 would be missed.
    QSignalSpy item(CustomTransferFiles, &TCustomTransferFiles::ItemProgress);
    runTransfer();

    QStringList seen;
    for (const QStringList &a : adbArgs()) {
        QStringList shown = a;
        // The file is second from the end in a push, where the destination comes last, and last in
        // an install. With the package folder cut off, a push of a.png reads "push a.png
        // /sdcard/Pictures". The reboot has one argument and stays as it is.
        if (shown.size() >= 2)
            shown.replace(shown.size() - (shown.first() == QLatin1String("push") ? 2 : 1),
                shown.at(shown.size() - (shown.first() == QLatin1String("push") ? 2 : 1)).mid(package().size()));
        if (shown.first() == QLatin1String("install")) {
            // The flag is checked here and then dropped, so the expected rows can do without it.
            QCOMPARE(shown.at(1), QStringLiteral("-f"));
            shown.removeAt(1);
        }
        seen << shown.join(QLatin1Char(' '));
    }
    QCOMPARE(seen, expected + QStringList{QStringLiteral("reboot")});
    QList<int> values;
    for (const QList<QVariant> &v : item)
        values << v.first().toInt();
    QCOMPARE(values, itemValues);
    // The overall bar ends at 3 in each row, however many files or kinds the package holds.
    QCOMPARE(CustomTransferFiles->AbProgress->value(), 3);
    // each file reached the device whole, and nothing else ran
    for (const QString &f : files) {
        const QString name = QFileInfo(f).fileName();
        const QString dest = f.endsWith(QLatin1String(".apk")) ? QStringLiteral("/android/apps/")
            : f.endsWith(QLatin1String(".mp4"))                ? QStringLiteral("/android/storage/sdcard/Movies/")
            : f.endsWith(QLatin1String(".mp3"))                ? QStringLiteral("/android/storage/sdcard/Music/")
                                                               : QStringLiteral("/android/storage/sdcard/Pictures/");
        QFile copy(m_lab + dest + name);
        QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
        QCOMPARE(copy.readAll(), f.toUtf8());
    }
    QVERIFY(!QFile::exists(m_platform->workingFolder() + QStringLiteral("pwned.png")));
    QVERIFY(!QFile::exists(m_platform->workingFolder() + QStringLiteral("pwned")));
    QVERIFY(rvUtils->Servico.ShowProblemSolved);
    // The command file is rewritten for each command and not appended to, so after the flow it
    // holds just the last one.
    QFile bat(m_platform->workingFolder() + QStringLiteral("adbtransfer.bat"));
    QVERIFY(bat.open(QIODevice::ReadOnly));
    QCOMPARE(bat.readAll(), QByteArray("adb.exe reboot\r\n"));
}

namespace {
// Kept outside the class because a Qt message handler is a plain function with no object to store
// into.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

void TestCustomTransfer::failingPushIsLoggedAndTheFlowEnds()
{
    // An unauthorised device makes adb fail while the package itself is in order.
    QVERIFY(lab({QStringLiteral("adb"), QStringLiteral("unauthorized")}));
    QVERIFY(TestFiles::writeFile(package() + QStringLiteral("a.png"), "a"));
    g_warnings.clear();
    qInstallMessageHandler(collect);
    runTransfer();
    // Reached even when runTransfer() times out, so the default handler is back before the checks
    // print.
    qInstallMessageHandler(nullptr);
    QCOMPARE(adbArgs().size(), 2); // the push and the reboot both ran
    // One warning for the push and one for the reboot: a failed command is logged and the next one
    // still runs.
    QVERIFY2(g_warnings.filter(QStringLiteral("adb: comando falhou")).size() == 2, qPrintable(g_warnings.join('\n')));
    QVERIFY(g_warnings.join('\n').contains(QStringLiteral("a.png")));
}

// On the real clock the wait for each adb run lasts a second or more: the
// window thread turns its loop throughout instead of sleeping between checks.
void TestCustomTransfer::windowKeepsTurningWhileAdbRuns()
{
    // Replaces the fifty-fold clock from init(), under which the waits would be too short to show
    // a standstill.
    Platform::setClock(std::make_unique<ScaledClock>(1));
    QVERIFY(TestFiles::writeFile(package() + QStringLiteral("a.png"), "a"));
    ResponsivenessProbe probe;
    runTransfer();
    probe.stop();
    QCOMPARE(adbArgs().size(), 2);
    QVERIFY2(probe.longestGapMs() < ResponsivenessProbe::limitMs(),
        qPrintable(QStringLiteral("the window stood still for %1 ms").arg(probe.longestGapMs())));
}

// The moc include below is needed because the class with Q_OBJECT is declared in this .cpp and not
// in a header.
QTEST_MAIN(TestCustomTransfer)
#include "tst_customtransfer.moc"
