#pragma once
#include "rewriters/RewriteJudge.h"
#include <QString>
#include <QStringList>
#include <memory>

class ShellProcess;

// A vendor tool the rewrite screen started itself (directly or through its
// one-line command file), kept so that its end is known: whether it started,
// whether it still runs, its exit status, and the last lines it printed
// (kept in a file beside the temporary files while it runs).
class ToolProcess {
public:
    static constexpr int kLastLines = 12;

    // Starts through the platform shell, hidden, without waiting. `command`
    // is the line as logged ("Command: ..."), for the diagnostic log; `name`
    // the tool's executable name, for the operation log.
    static std::unique_ptr<ToolProcess> start(const QString &fileName, const QString &parameters,
        const QString &workingDir, const QString &command, const QString &name);
    // A tool whose command line could not be built: it never starts.
    static std::unique_ptr<ToolProcess> notStarted(const QString &command, const QString &name);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // Asks the process: running, ended (with its status) or never started.
    RewriteJudge::ToolEnd end();
    const QString &command() const { return m_command; }
    const QString &name() const { return m_name; }
    // The last lines the tool printed (standard output and error).
    QStringList lastOutputLines(int count = kLastLines) const;
    // Writes the tool's end to the diagnostic log: command, exit status and
    // its last output lines. Once per tool.
    void logEnd(const QString &why);

    // The last `count` non-empty lines of a text.
    static QStringList lastLines(const QString &text, int count);

private:
    ToolProcess() = default;
    std::unique_ptr<ShellProcess> m_process;
    QString m_command;
    QString m_name;
    QString m_outputFile;
    bool m_logged = false;
    RewriteJudge::ToolEnd m_end;
};
