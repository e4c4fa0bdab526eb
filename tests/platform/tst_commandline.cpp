/*
 * Checks how Windows-style command lines are split and read, how a batch file is reduced to one
 * command, how a kill request is parsed and where a program name is found on disk. Functions
 * ending in _data fill a table, and Qt Test then runs the slot of the same name once per row. The
 * kill test first passes its text through the argument splitter, so a splitting error shows up
 * there too. The lookup tests write small files into temporary folders and compare full paths, so
 * their results depend on which files exist and which are executable.
 */
#include "platform/BatchFileText.h"
#include "platform/ProgramLookup.h"
#include "platform/TaskKillRequest.h"
#include "platform/WindowsCommandLine.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test finds the slots through the meta-object and pairs X_data with X by name. Renaming one of
// a pair leaves its QFETCH calls without a table.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitArguments_data();
    void splitArguments();
    void batchLine_data();
    void batchLine();
    void batchFileCommand_data();
    void batchFileCommand();
    void taskKill_data();
    void taskKill();
    void lookup();
    void helpersAreNotTakenFromTheWorkingFolder();
    void helperFolders_data();
    void helperFolders();
    void packagedHelpersComeFromLibexec();
};

void TestCommandLine::splitArguments_data()
{
    // Column names and types have to agree with the QFETCH calls in the slot. Qt checks this at
    // run time, not when compiling.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("args");
    // Blanks and tabs both separate, a run of them counts as one separator, and blanks at either
    // end add no empty argument.
    QTest::newRow("blanks") << " -C  -pac\tfile " << QStringList{"-C", "-pac", "file"};
    QTest::newRow("quoted path with blanks")
        << "-s \"C:\\Iso\\My Fw\\scatter.txt\"" << QStringList{"-s", "C:\\Iso\\My Fw\\scatter.txt"};
    // Quotes may open in the middle of a word. They are dropped, and the blank they protect stays,
    // so --file="a b".img is one argument.
    QTest::newRow("quotes inside a word") << "--file=\"a b\".img" << QStringList{"--file=a b.img"};
    // The text is "q\"uote" once the C++ escapes are removed: a single backslash before a quote
    // makes that quote a literal character instead of the closing one.
    QTest::newRow("escaped quote") << "\"q\\\"uote\"" << QStringList{"q\"uote"};
    // Within quotes, two quotes in a row give one literal quote. Of the three at the end, the
    // first two make the quote after hi and the third closes the argument.
    QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    // Backslashes are special only in front of a quote. Here both of the doubled ones survive,
    // which keeps ordinary Windows paths intact.
    QTest::newRow("backslashes not before a quote") << "C:\\a\\\\b" << QStringList{"C:\\a\\\\b"};
    // Two backslashes before a quote halve to one and the quote still closes the argument, so a
    // quoted folder can end in a backslash.
    QTest::newRow("even backslashes before a quote") << "\"C:\\dir\\\\\"" << QStringList{"C:\\dir\\"};
    // An empty pair of quotes still counts as an argument. Dropping it would shift the position of
    // b.
    QTest::newRow("empty quoted argument") << "a \"\" b" << QStringList{"a", "", "b"};
    // The splitter knows nothing of redirection. That is the work of parseBatchLine, tested below.
    QTest::newRow("redirection is an ordinary character") << "a > b" << QStringList{"a", ">", "b"};
    QTest::newRow("nothing") << "   " << QStringList{};
}

void TestCommandLine::splitArguments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, args);
    QCOMPARE(WindowsCommandLine::splitArguments(text), args);
}

void TestCommandLine::batchLine_data()
{
    // Rows with ok false give the remaining columns only as filler, because the slot returns
    // before fetching them.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("err");
    QTest::newRow("adb with redirection")
        << "adb devices > adbreturn.txt" << true << QStringList{"adb", "devices"} << "adbreturn.txt" << false << "";
    // An unquoted > ends the word before it, so devices>out.txt splits into an argument and a file
    // name.
    QTest::newRow("no blank before >") << "adb devices>out.txt" << true << QStringList{"adb", "devices"} << "out.txt"
                                       << false << "";
    // The doubled sign sets the append flag, and the quotes around the file name are removed just
    // as they are for arguments.
    QTest::newRow("append") << "tool >> \"log file.txt\"" << true << QStringList{"tool"} << "log file.txt" << true
                            << "";
    // A 2 directly before > selects the error stream. It must not be left behind as an argument,
    // and the output file stays empty.
    QTest::newRow("stderr") << "tool a 2> err.txt" << true << QStringList{"tool", "a"} << "" << false << "err.txt";
    QTest::newRow("1> is stdout") << "tool 1>o.txt" << true << QStringList{"tool"} << "o.txt" << false << "";
    // Without a > directly after it, the digit is plain text and is passed on to the program.
    QTest::newRow("a lone 2 is an argument")
        << "tool 2 x" << true << QStringList{"tool", "2", "x"} << "" << false << "";
    // Within quotes &, | and > lose their special meaning, so this line is accepted although the
    // same characters unquoted would redirect it or get it refused.
    QTest::newRow("quoted program keeps its backslashes")
        << "\"C:\\bel restovo\\Rewriters\\_mtk\\flash_tool.exe\" -d \"a&b|c>d.bin\"" << true
        << QStringList{"C:\\bel restovo\\Rewriters\\_mtk\\flash_tool.exe", "-d", "a&b|c>d.bin"} << "" << false << "";
    // Redirection may come before the program name. The first word that is not part of a
    // redirection becomes the program.
    QTest::newRow("redirection before arguments")
        << "> o.txt tool a" << true << QStringList{"tool", "a"} << "o.txt" << false << "";
    // The result describes one program with output files. Chaining, pipes and input redirection do
    // not fit that, so the whole line is refused rather than cut down to its first command.
    QTest::newRow("chaining") << "tool & del x" << false << QStringList{} << "" << false << "";
    QTest::newRow("pipe") << "tool | more" << false << QStringList{} << "" << false << "";
    QTest::newRow("input") << "tool < in.txt" << false << QStringList{} << "" << false << "";
    QTest::newRow("redirection without file") << "tool >" << false << QStringList{} << "" << false << "";
    // Blanks alone name no program, which counts as a refusal and not as an empty command.
    QTest::newRow("empty") << "  " << false << QStringList{} << "" << false << "";
}

void TestCommandLine::batchLine()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    const auto cl = WindowsCommandLine::parseBatchLine(line);
    QCOMPARE(cl.has_value(), ok);
    // A refused line holds no value, so cl must not be dereferenced past this point.
    if (!ok)
        return;
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(bool, append);
    QFETCH(QString, err);
    QCOMPARE(cl->arguments, args);
    QCOMPARE(cl->stdoutFile, out);
    QCOMPARE(cl->appendStdout, append);
    QCOMPARE(cl->stderrFile, err);
}

void TestCommandLine::batchFileCommand_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("command");
    // The line ending goes but the quotes stay: the result is still raw command text, to be split
    // later.
    QTest::newRow("one line CR LF") << "act.exe uf \"x.img\"\r\n"
                                    << "act.exe uf \"x.img\"";
    // Echo off, rem and :: lines and blank lines do not count as commands, and the leading @ is
    // removed from the one that remains.
    QTest::newRow("echo off and remarks") << "@echo off\r\nrem flashing\r\n:: note\r\n\r\n@tool.exe a\r\n"
                                          << "tool.exe a";
    // Two real commands cannot be given back as one, so there is no value. The dash in the
    // expected column stands for that.
    QTest::newRow("two commands") << "a.exe\r\nb.exe\r\n"
                                  << "-";
    // A file with nothing but skipped lines has no command either, the same result as having too
    // many.
    QTest::newRow("nothing") << "\r\n@echo off\r\n"
                             << "-";
}

void TestCommandLine::batchFileCommand()
{
    QFETCH(QString, content);
    QFETCH(QString, command);
    // value_or turns a missing result into the dash used in the table, so both outcomes fit one
    // comparison.
    QCOMPARE(BatchFileText::commandLine(content).value_or(QStringLiteral("-")), command);
}

void TestCommandLine::taskKill_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("force");
    // An image column of "-" means that no request is expected. The tree and force columns are
    // then not compared.
    QTest::newRow("program's form") << "/T /F /IM flash_tool.exe"
                                    << "flash_tool.exe" << true << true;
    // Options are matched without regard to case and may start with a dash or a slash. Leaving out
    // /T leaves tree false.
    QTest::newRow("lower case, dash") << "-f /im adb.exe"
                                      << "adb.exe" << false << true;
    QTest::newRow("quoted name with blank") << "/F /IM \"my tool.exe\""
                                            << "my tool.exe" << false << true;
    // Flags without an image name make no request, since there would be nothing to kill.
    QTest::newRow("no image") << "/T /F"
                              << "-" << false << false;
    QTest::newRow("image missing its name") << "/IM"
                                            << "-" << false << false;
    // An unknown option rejects the whole request instead of being skipped.
    QTest::newRow("unknown option") << "/PID 12"
                                    << "-" << false << false;
}

void TestCommandLine::taskKill()
{
    QFETCH(QString, parameters);
    QFETCH(QString, image);
    QFETCH(bool, tree);
    QFETCH(bool, force);
    // The text is split first, so a quoted image name reaches the parser as one argument without
    // its quotes.
    const auto r = TaskKillRequest::parse(WindowsCommandLine::splitArguments(parameters));
    QCOMPARE(r ? r->imageName : QStringLiteral("-"), image);
    if (r) {
        QCOMPARE(r->tree, tree);
        QCOMPARE(r->force, force);
    }
    // These three checks do not depend on the row. A folder in front and upper case are accepted,
    // but the file name must match as a whole, so taskkill2.exe is not enough.
    QVERIFY(TaskKillRequest::isTaskKill(QStringLiteral("taskkill.exe")));
    QVERIFY(TaskKillRequest::isTaskKill(QStringLiteral("C:\\Windows\\system32\\TASKKILL.EXE")));
    QVERIFY(!TaskKillRequest::isTaskKill(QStringLiteral("taskkill2.exe")));
}

void TestCommandLine::lookup()
{
#ifdef Q_OS_WIN
    // QSKIP leaves the function here, so on Windows none of the files below are made.
    QSKIP("Windows file names ignore case: the name asked for is the one on disk");
#endif
    // work plays the working folder and bin the single folder on the search path.
    QTemporaryDir work;
    QTemporaryDir bin;
    // QVERIFY expands to a bare return, so this lambda has to return void.
    auto make = [](const QString &path, bool exec) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (exec)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    make(work.filePath("Flash_Tool.exe"), true);
    // Left without the execute bit, to tell the default lookup from the one that accepts files
    // that cannot be run.
    make(work.filePath("readme.exe"), false);
    make(bin.filePath("adb"), true);
    make(bin.filePath("Flash_Tool.exe"), true);
    const QStringList path{bin.path()};
    // Both folders hold this program and the working folder wins. The match ignores case, and the
    // result carries the spelling found on disk.
    QCOMPARE(ProgramLookup::resolve("flash_tool.exe", work.path(), path), work.filePath("Flash_Tool.exe"));
    // No adb.exe exists, so the name is tried without its ending and found through the search
    // path.
    QCOMPARE(ProgramLookup::resolve("adb.exe", work.path(), path), bin.filePath("adb"));
    // A file without the execute bit is no match, and an empty string reports that. Passing false
    // as the fourth argument, as in the next check, lifts the condition.
    QCOMPARE(ProgramLookup::resolve("readme.exe", work.path(), path), QString());
    QCOMPARE(ProgramLookup::resolve("readme.exe", work.path(), path, false), work.filePath("readme.exe"));
    // An absolute path is found with an empty search path. The relative one below is taken from
    // the working folder, again ignoring case.
    QCOMPARE(ProgramLookup::resolve(bin.filePath("adb"), work.path(), {}), bin.filePath("adb"));
    QCOMPARE(ProgramLookup::resolve("./FLASH_TOOL.EXE", work.path(), {}), work.filePath("Flash_Tool.exe"));
    QCOMPARE(ProgramLookup::resolve("nothing.exe", work.path(), path), QString());
}

void TestCommandLine::helpersAreNotTakenFromTheWorkingFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the helpers here are Linux programs (adb without .exe)");
#endif
    // A downloaded package unpacked into the working folder brought its own
    // "adb" and "diskpart.exe"; the installed ones run, wherever they are.
    QTemporaryDir work;
    QTemporaryDir install;
    QTemporaryDir bin;
    auto make = [](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    // Both adb and adb.exe are planted, so neither spelling of the request may pick up the working
    // folder's copy.
    for (const char *planted : {"adb", "adb.exe", "diskpart.exe", "updater", "flash_tool.exe"})
        make(work.filePath(QLatin1String(planted)));
    // Without .exe, as a Linux install has it: a request for diskpart.exe still has to arrive
    // here.
    make(install.filePath("diskpart"));
    make(bin.filePath("adb"));
    make(bin.filePath("flash_tool.exe"));
    const QStringList path{bin.path()};
    const QStringList installed{install.path()};
    QCOMPARE(ProgramLookup::resolve("adb", work.path(), path, true, installed), bin.filePath("adb"));
    QCOMPARE(ProgramLookup::resolve("ADB.EXE", work.path(), path, true, installed), bin.filePath("adb"));
    QCOMPARE(ProgramLookup::resolve("diskpart.exe", work.path(), path, true, installed), install.filePath("diskpart"));
    // not installed anywhere: the working folder's is all there is
    QCOMPARE(ProgramLookup::resolve("updater", work.path(), path, true, installed), work.filePath("updater"));
    // a vendor tool runs from its own tool folder, as before
    QCOMPARE(
        ProgramLookup::resolve("flash_tool.exe", work.path(), path, true, installed), work.filePath("flash_tool.exe"));
    // This predicate ignores case and the .exe ending. It separates the names looked up in
    // installed places first from vendor tools, which prefer the working folder.
    QVERIFY(ProgramLookup::isHelperProgram(QStringLiteral("Adb.exe")));
    QVERIFY(!ProgramLookup::isHelperProgram(QStringLiteral("flash_tool.exe")));
}

void TestCommandLine::helperFolders_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("helperDirs");
    QTest::addColumn<QStringList>("expected");
    // A program folder named bin is swapped for libexec/restovo beside it: /usr/bin gives
    // /usr/libexec/restovo.
    QTest::newRow("package") << "/usr/bin"
                             << "" << QStringList{"/usr/libexec/restovo"};
    QTest::newRow("package, trailing slash") << "/usr/bin/"
                                             << "" << QStringList{"/usr/libexec/restovo"};
    // The extra folders come after the derived one, so the installed helper is looked at first.
    QTest::newRow("local prefix") << "/opt/restovo/bin"
                                  << "/lab/bin" << QStringList{"/opt/restovo/libexec/restovo", "/lab/bin"};
    // A folder not named bin is used as it stands. The list is joined with the platform's
    // separator, a colon on Linux and a semicolon on Windows, because it is split by the same one.
    QTest::newRow("build tree") << "/home/ana/restovo/build/src"
                                << "/lab/bin" + QString(QDir::listSeparator()) + "/more"
                                << QStringList{"/home/ana/restovo/build/src", "/lab/bin", "/more"};
    // a folder that merely ends in "bin" is not a bin folder
    QTest::newRow("cabin") << "/srv/cabin"
                           << "" << QStringList{"/srv/cabin"};
    // An empty program folder adds no entry, so the list does not start with an empty path.
    QTest::newRow("no program") << ""
                                << "/lab/bin" << QStringList{"/lab/bin"};
}

void TestCommandLine::helperFolders()
{
    QFETCH(QString, programDir);
    QFETCH(QString, helperDirs);
    QFETCH(QStringList, expected);
    QCOMPARE(ProgramLookup::installFoldersFor(programDir, helperDirs), expected);
}

void TestCommandLine::packagedHelpersComeFromLibexec()
{
#ifdef Q_OS_WIN
    QSKIP("the package layout (/usr/bin, /usr/libexec) is Debian's");
#endif
    // An installed package: /usr/bin holds the program and Debian's adb,
    // /usr/libexec/restovo our diskpart and updater; the working folder holds
    // downloaded copies of all of them.
    QTemporaryDir root;
    QTemporaryDir work;
    QVERIFY(QDir(root.path()).mkpath("usr/bin"));
    QVERIFY(QDir(root.path()).mkpath("usr/libexec/restovo"));
    const QString bin = root.filePath("usr/bin");
    const QString libexec = root.filePath("usr/libexec/restovo");
    auto make = [](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    // diskpart goes into both bin and libexec on purpose, so that the later lookup with bin on the
    // path has two candidates to choose between.
    for (const char *name : {"restovo", "adb", "diskpart"})
        make(bin + QLatin1Char('/') + QLatin1String(name));
    for (const char *name : {"diskpart", "updater"})
        make(libexec + QLatin1Char('/') + QLatin1String(name));
    for (const char *planted : {"adb", "diskpart.exe", "updater"})
        make(work.filePath(QLatin1String(planted)));
    // As the package row above shows, this yields the libexec folder alone. bin itself is
    // reachable only through the search path.
    const QStringList installed = ProgramLookup::installFoldersFor(bin, QString());
    // PATH without /usr/bin: the helpers are found without it
    QCOMPARE(ProgramLookup::resolve("diskpart.exe", work.path(), {}, true, installed), libexec + "/diskpart");
    QCOMPARE(ProgramLookup::resolve("updater", work.path(), {}, true, installed), libexec + "/updater");
    // PATH with /usr/bin: our diskpart still wins over a same-named program there
    QCOMPARE(ProgramLookup::resolve("diskpart.exe", work.path(), {bin}, true, installed), libexec + "/diskpart");
    // adb is the system's, through PATH
    QCOMPARE(ProgramLookup::resolve("adb", work.path(), {bin}, true, installed), bin + "/adb");
}

// Builds a main with a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the class is declared in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
