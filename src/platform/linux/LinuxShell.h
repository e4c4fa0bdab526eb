#pragma once
#include "platform/Shell.h"

// Programs run directly with an argument vector; a one-line batch file is
// run by reading its line, splitting it with Windows' quoting rules and
// starting that program (working folder first, then PATH), honouring its
// output redirection. No command interpreter ever sees a line. The window
// flag has no meaning here: programs get no console window either way.
class LinuxShell : public Shell {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    // False when no program on this desktop opens the file's kind, or there
    // is no opener at all.
    bool openDocument(const QString &target) override;
    // The restart replaces this process's image (same process id), so
    // whoever started the program and waits on it keeps following it.
    bool restartAfterExit(const QString &program, const QStringList &arguments) override;
    void runPendingRestart() override;
    std::unique_ptr<ShellProcess> execute(
        const QString &fileName, const QString &parameters, const QString &workingDir, bool hide) override;
    std::unique_ptr<ShellProcess> executeCapturing(const QString &fileName, const QString &parameters,
        const QString &workingDir, bool hide, const QString &outputFile) override;
    std::unique_ptr<ChildProcess> newChildProcess() override;

private:
    QString m_restartProgram;
    QStringList m_restartArguments;
};
