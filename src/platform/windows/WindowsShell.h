#pragma once
#include "platform/Shell.h"

// Programs start through CreateProcess with their parameters as the
// command-line text they were given; batch files (.bat/.cmd) run through
// "cmd.exe /d /s /c", which honours their redirections. Hidden programs get
// no console window (CREATE_NO_WINDOW) and start hidden (SW_HIDE).
// "taskkill.exe" is the system's own program here.
class WindowsShell : public Shell {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    // ShellExecute's "open" verb, maximized.
    bool openDocument(const QString &target) override;
    // Remembered; started once this run's window loop has ended.
    bool restartAfterExit(const QString &program, const QStringList &arguments) override;
    void runPendingRestart() override;
    std::unique_ptr<ShellProcess> execute(
        const QString &fileName, const QString &parameters, const QString &workingDir, bool hide) override;
    std::unique_ptr<ShellProcess> executeCapturing(const QString &fileName, const QString &parameters,
        const QString &workingDir, bool hide, const QString &outputFile) override;

    std::unique_ptr<ChildProcess> newChildProcess() override;

    // The command line CreateProcess gets for fileName (already resolved to
    // a full path) with its parameters; `interpreter` is cmd.exe's path.
    static QString commandLine(const QString &fileName, const QString &parameters, const QString &interpreter);

private:
    QString m_restartProgram;
    QStringList m_restartArguments;
};
