#pragma once
#include "platform/ChildProcess.h"
#include "platform/Shell.h"
#include <QList>
#include <QMap>
#include <QSet>
#include <functional>
#include <utility>

// Records what the program asked the shell to start or open. Programs
// started with execute() "run" for `pollsBeforeExit` exit-code reads and
// then end with the code scripted for their file name (case-insensitive;
// 0 when none); names in `unstartable` fail to start. With `exitCodeNow`
// set, a program's exit code is asked of it instead at every read
// (kStillActive while it should still run). Child processes record their
// request, print the output scripted for their program (lower-case) and end
// with its exit code, one step per turn of the event loop; unstartable ones
// fail to start.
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

    class ScriptedChild : public ChildProcess {
    public:
        explicit ScriptedChild(RecordingShell &shell) : m_shell(shell) { }
        void start(const Request &request) override
        {
            m_shell.children.append(request);
            const QString name = request.program.toLower();
            if (m_shell.unstartable.contains(name)) {
                later([this] { Q_EMIT failedToStart(); });
                return;
            }
            m_running = true;
            later([this] { Q_EMIT started(); });
            later([this, out = m_shell.childOutput.value(name)] { received(Channel::Output, out); });
            later([this, code = int(m_shell.exitCodes.value(name, 0))] { end(code); });
        }
        void kill() override { end(137); }
        bool running() const override { return m_running; }

    private:
        void later(std::function<void()> step)
        {
            QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
        }
        void end(int code)
        {
            if (!std::exchange(m_running, false))
                return;
            Q_EMIT finished(code);
        }
        RecordingShell &m_shell;
        bool m_running = false;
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

    std::unique_ptr<ChildProcess> newChildProcess() override { return std::make_unique<ScriptedChild>(*this); }

    QList<Call> started;
    QStringList opened;
    bool startResult = true;

    QList<Execution> executed;
    QMap<QString, quint32> exitCodes; // lower-case file name -> exit code
    QSet<QString> unstartable; // lower-case file names
    int pollsBeforeExit = 0;
    std::function<quint32(const QString &fileName)> exitCodeNow;

    QList<ChildProcess::Request> children;
    QMap<QString, QByteArray> childOutput; // lower-case program -> what it prints
};
