#pragma once
#include "platform/Shell.h"
#include <QList>
#include <QMap>
#include <QSet>

// Records what the program asked the shell to start or open. Programs
// started with execute() "run" for `pollsBeforeExit` exit-code reads and
// then end with the code scripted for their file name (case-insensitive;
// 0 when none); names in `unstartable` fail to start.
class RecordingShell : public Shell {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    struct Execution {
        QString fileName;
        QString parameters;
        QString workingDir;
        bool hide = false;
    };

    class ScriptedProcess : public ShellProcess {
    public:
        ScriptedProcess(int polls, quint32 code) : m_polls(polls), m_code(code) { }
        quint32 exitCode() override { return m_polls-- > 0 ? kStillActive : m_code; }

    private:
        int m_polls;
        quint32 m_code;
    };

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return startResult;
    }
    bool openDocument(const QString &target) override
    {
        opened << target;
        return true;
    }
    std::unique_ptr<ShellProcess> execute(
        const QString &fileName, const QString &parameters, const QString &workingDir, bool hide) override
    {
        executed.append({fileName, parameters, workingDir, hide});
        if (unstartable.contains(fileName.toLower()))
            return nullptr;
        return std::make_unique<ScriptedProcess>(pollsBeforeExit, exitCodes.value(fileName.toLower(), 0));
    }

    QList<Call> started;
    QStringList opened;
    bool startResult = true;

    QList<Execution> executed;
    QMap<QString, quint32> exitCodes; // lower-case file name -> exit code
    QSet<QString> unstartable; // lower-case file names
    int pollsBeforeExit = 0;
};
