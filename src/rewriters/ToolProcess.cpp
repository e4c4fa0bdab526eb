/*
 * Starts a tool with its output sent to a reserved temporary file and keeps the process handle so
 * its end can be asked for later. start() settles the state as Running or NeverStarted, end()
 * moves Running to Ended, and logEnd() reports the stored state with the tail of the output. The
 * object owns the output file and removes it on destruction.
 */
#include "rewriters/ToolProcess.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {
// The output file is read back only to quote its end.
constexpr qint64 kTailBytes = 16 * 1024;

QString reserveOutputFile()
{
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/restovo-ferramenta-XXXXXX.txt"));
    // Without this the file would be deleted when f goes out of scope; here it only reserves a
    // unique name, and ~ToolProcess does the removal.
    f.setAutoRemove(false);
    // An empty name means no output file, which the destructor and lastOutputLines both check for.
    if (!f.open())
        return QString();
    return f.fileName();
}
} // namespace

std::unique_ptr<ToolProcess> ToolProcess::start(const QString &fileName, const QString &parameters,
    const QString &workingDir, const QString &command, const QString &name)
{
    std::unique_ptr<ToolProcess> tool(new ToolProcess);
    tool->m_command = command;
    tool->m_name = name;
    tool->m_outputFile = reserveOutputFile();
    tool->m_process = Platform::shell().executeCapturing(fileName, parameters, workingDir, true, tool->m_outputFile);
    tool->m_end.state =
        tool->m_process ? RewriteJudge::ToolEnd::State::Running : RewriteJudge::ToolEnd::State::NeverStarted;
    // The state must be set before this call, because logEnd takes its status text from m_end.
    if (!tool->m_process)
        tool->logEnd(QStringLiteral("could not be started"));
    return tool;
}

std::unique_ptr<ToolProcess> ToolProcess::notStarted(const QString &command, const QString &name)
{
    std::unique_ptr<ToolProcess> tool(new ToolProcess);
    tool->m_command = command;
    tool->m_name = name;
    tool->m_end.state = RewriteJudge::ToolEnd::State::NeverStarted;
    return tool;
}

ToolProcess::~ToolProcess()
{
    if (!m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
}

RewriteJudge::ToolEnd ToolProcess::end()
{
    // Once Ended is stored the process is not asked again, so the exit code stays fixed for later
    // calls.
    if (m_end.state == RewriteJudge::ToolEnd::State::Running && m_process) {
        const quint32 code = m_process->exitCode();
        if (code != ShellProcess::kStillActive) {
            m_end.state = RewriteJudge::ToolEnd::State::Ended;
            m_end.exitCode = code;
        }
    }
    return m_end;
}

QStringList ToolProcess::lastLines(const QString &text, int count)
{
    QStringList lines;
    for (const QString &l : text.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    // With 20 lines and a count of 12 the start is 8; with 5 lines the difference is negative and
    // is raised to 0, which keeps them all.
    return lines.mid(qMax<qsizetype>(0, lines.size() - count));
}

QStringList ToolProcess::lastOutputLines(int count) const
{
    QFile f(m_outputFile);
    if (m_outputFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    // The seek can land in the middle of a line, so the first line read may be a fragment.
    if (f.size() > kTailBytes)
        f.seek(f.size() - kTailBytes);
    return lastLines(QString::fromLocal8Bit(f.readAll()), count);
}

void ToolProcess::logEnd(const QString &why)
{
    if (m_logged)
        return;
    // The stored state is logged without polling, so call end() first for a current status; later
    // calls write nothing.
    m_logged = true;
    QString status;
    switch (m_end.state) {
    case RewriteJudge::ToolEnd::State::NeverStarted: status = QStringLiteral("not started"); break;
    case RewriteJudge::ToolEnd::State::Ended: status = QString::number(m_end.exitCode); break;
    default: status = QStringLiteral("still running"); break;
    }
    qWarning().noquote() << "vendor tool" << why << "- command:" << m_command << "- exit status:" << status;
    const QStringList lines = lastOutputLines();
    if (lines.isEmpty())
        qWarning().noquote() << "vendor tool output: (none)";
    for (const QString &l : lines)
        qWarning().noquote() << "vendor tool output:" << l;
}
