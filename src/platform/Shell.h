#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class ChildProcess;

// A program started through the shell. Dropping the handle never ends the program.
class ShellProcess {
public:
    // The exit code a program reports while it is still running.
    static constexpr quint32 kStillActive = 259;
    virtual ~ShellProcess() = default;
    // The program's exit code, or kStillActive while it runs.
    virtual quint32 exitCode() = 0;
};

// Starting programs and documents.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts a program and does not wait; false when it could not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Opens a document or web address with the user's default program
    // (maximized where the desktop allows it).
    virtual bool openDocument(const QString &target) = 0;
    // Starts the program again once this run has ended (see runPendingRestart).
    // Here: a new detached process at once.
    virtual bool restartAfterExit(const QString &program, const QStringList &arguments)
    {
        return startDetached(program, arguments);
    }
    // Called last, after the event loop has ended: carries out a restart asked
    // for with restartAfterExit. Returns only when there was none or it failed.
    virtual void runPendingRestart() { }
    // Starts fileName (a program, or a one-line batch file .bat/.cmd) with
    // its parameters written as one Windows command-line text, in workingDir
    // (empty: the current folder), without a window when hide is true.
    // "taskkill.exe /T /F /IM name" ends that image and its children.
    // nullptr when it cannot be started.
    virtual std::unique_ptr<ShellProcess> execute(
        const QString &fileName, const QString &parameters, const QString &workingDir, bool hide) = 0;
    // The same, with the program's standard output and error written to
    // outputFile (unless its command line redirects them itself), so that
    // what a failing tool said can be read afterwards. Backends that cannot
    // capture start it as execute() does.
    virtual std::unique_ptr<ShellProcess> executeCapturing(const QString &fileName, const QString &parameters,
        const QString &workingDir, bool hide, const QString & /*outputFile*/)
    {
        return execute(fileName, parameters, workingDir, hide);
    }
    // A program to start and follow without waiting (see ChildProcess); not
    // started yet, so its signals can be connected first.
    virtual std::unique_ptr<ChildProcess> newChildProcess() = 0;
};
