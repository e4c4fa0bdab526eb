#pragma once
#include "platform/Shell.h"
#include <QList>
#include <QMap>
#include <QSet>
#include <functional>

// Records what the program asked the shell to start or open. Programs
// started with execute() "run" for `pollsBeforeExit` exit-code reads and
// then end with the code scripted for their file name (case-insensitive;
// 0 when none); names in `unstartable` fail to start. With `exitCodeNow`
// set, a program's exit code is asked of it instead at every read
// (kStillActive while it should still run).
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
        explicit ScriptedProcess(std::function<quint32()> now) : m_now(std::move(now)) { }
        quint32 exitCode() override
        {
            if (m_now)
                return m_now();
            return m_polls-- > 0 ? kStillActive : m_code;
        }

    private:
        int m_polls = 0;
        quint32 m_code = 0;
        std::function<quint32()> m_now;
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
        if (exitCodeNow)
            return std::make_unique<ScriptedProcess>([this, name = fileName] { return exitCodeNow(name); });
        return std::make_unique<ScriptedProcess>(pollsBeforeExit, exitCodes.value(fileName.toLower(), 0));
    }

    QList<Call> started;
    QStringList opened;
    bool startResult = true;

    QList<Execution> executed;
    QMap<QString, quint32> exitCodes; // lower-case file name -> exit code
    QSet<QString> unstartable; // lower-case file names
    int pollsBeforeExit = 0;
    std::function<quint32(const QString &fileName)> exitCodeNow;
};
