/*
 * Starts programs and documents for the rest of the program. Both execute calls go through run(),
 * which turns a file name or a one-line batch file into a WindowsCommandLine, and then through
 * start(), which answers taskkill itself or spawns the resolved program. A null result means
 * nothing was started. A restart takes two steps: restartAfterExit() stores the request, and
 * runPendingRestart() later replaces the process, so it must be called last.
 */
#include "platform/linux/LinuxShell.h"
#include "platform/BatchFileText.h"
#include "platform/Platform.h"
#include "platform/ProgramLookup.h"
#include "platform/Processes.h"
#include "platform/TaskKillRequest.h"
#include "platform/WindowsCommandLine.h"
#include "platform/linux/DesktopOpener.h"
#include "platform/linux/LinuxChildProcess.h"
#include "platform/linux/SpawnedProcess.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
bool isBatchFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive);
}

// Does taskkill's work inside this process and returns an already finished process whose exit code
// tells the outcome, so callers can treat it like a spawned one.
std::unique_ptr<ShellProcess> runTaskKill(const QStringList &arguments)
{
    const auto request = TaskKillRequest::parse(arguments);
    if (!request)
        return std::make_unique<FinishedProcess>(TaskKillRequest::kBadArguments);
    const int ended = Platform::processes().killTree(request->imageName);
    return std::make_unique<FinishedProcess>(ended > 0 ? TaskKillRequest::kDone : TaskKillRequest::kNotFound);
}

// Expects at least one argument in line, since the first one is the program. An empty outputFile
// means the caller captures nothing.
std::unique_ptr<ShellProcess> start(
    const WindowsCommandLine &line, const QString &workingDir, const QString &outputFile = QString())
{
    const QStringList &args = line.arguments;
    if (TaskKillRequest::isTaskKill(args.first()))
        return runTaskKill(args.mid(1));
    const QString program =
        ProgramLookup::resolve(args.first(), workingDir, ProgramLookup::pathFolders(qEnvironmentVariable("PATH")));
    if (program.isEmpty()) {
        qWarning().noquote() << "program not found:" << args.first();
        return nullptr;
    }
    SpawnedProcess::Request r;
    r.program = program;
    // The list is a full argument vector, so the resolved path takes the first place and the
    // original name is dropped.
    r.arguments = QStringList{program} + args.mid(1);
    r.workingDir = workingDir;
    r.stdoutFile = line.stdoutFile;
    r.appendStdout = line.appendStdout;
    r.stderrFile = line.stderrFile;
    r.stderrToStdout = line.stderrToStdout;
    // The line's own redirection wins over the caller's capture file. With outputFile "out.txt",
    // the line "tool 2>err.txt" sends normal output to out.txt and errors to err.txt, while plain
    // "tool" sends both to out.txt.
    if (!outputFile.isEmpty() && r.stdoutFile.isEmpty()) {
        r.stdoutFile = outputFile;
        if (r.stderrFile.isEmpty())
            r.stderrToStdout = true;
    }
    return SpawnedProcess::start(r);
}

std::unique_ptr<ShellProcess> run(
    const QString &fileName, const QString &parameters, const QString &workingDir, const QString &outputFile)
{
    if (fileName.isEmpty())
        return nullptr;
    if (isBatchFile(fileName)) {
        // The batch file's own parameters are not used by any of our one-line files.
        const QString path = ProgramLookup::resolve(fileName, workingDir, {}, false);
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return nullptr;
        const auto command = BatchFileText::commandLine(QString::fromUtf8(f.readAll()));
        // Both a file without a single command and a command that cannot be parsed end up as
        // nullopt, and the file is refused as a whole.
        const auto line = command ? WindowsCommandLine::parseBatchLine(*command) : std::nullopt;
        if (!line) {
            qWarning().noquote() << "batch file not run (not one plain command):" << path;
            return nullptr;
        }
        return start(*line, workingDir, outputFile);
    }
    WindowsCommandLine line;
    // The file name goes in unsplit, so a path with spaces stays one argument; just the parameters
    // follow the Windows quoting rules.
    line.arguments = QStringList{fileName} + WindowsCommandLine::splitArguments(parameters);
    return start(line, workingDir, outputFile);
}
} // namespace

bool LinuxShell::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool LinuxShell::openDocument(const QString &target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        qWarning().noquote() << "no desktop opener (xdg-open) for" << target;
        return false;
    }
    const QUrl url(target);
    // A plain path has no scheme. The exists() test catches file names with a colon, such as
    // "nota:1.pdf", which QUrl reads as having the scheme "nota". Web and mail addresses skip the
    // handler check below.
    const bool localFile = url.scheme().isEmpty() || url.isLocalFile() || QFile::exists(target);
    if (localFile) {
        const QString mime = QMimeDatabase().mimeTypeForFile(target).name();
        if (!DesktopOpener::hasHandler(mime, DesktopOpener::systemPlaces())) {
            qWarning().noquote() << "no program opens" << mime << "here:" << target;
            return false;
        }
    }
    // xdg-open gets the target as one argument; no shell sees it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool LinuxShell::restartAfterExit(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    // A second request replaces the first one; nothing starts until runPendingRestart().
    m_restartProgram = program;
    m_restartArguments = arguments;
    return true;
}

void LinuxShell::runPendingRestart()
{
    if (m_restartProgram.isEmpty())
        return;
    // Files this run opened are not handed on to the next one.
    if (DIR *d = opendir("/proc/self/fd")) {
        // The listing also holds the descriptor opendir() uses, which closedir() closes. "." and
        // ".." turn into 0 and fall out with the standard streams, which the new image keeps.
        const int own = dirfd(d);
        while (dirent *e = readdir(d)) {
            const int fd = atoi(e->d_name);
            // Marking instead of closing keeps the files usable here if execv() fails.
            if (fd > 2 && fd != own)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        closedir(d);
    }
    const QByteArray path = QFile::encodeName(m_restartProgram);
    QList<QByteArray> args{path};
    for (const QString &a : m_restartArguments)
        args << a.toLocal8Bit();
    // These pointers borrow the buffers in args, so args must stay alive and unchanged until
    // execv(). The closing null marks the end of the vector.
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    qInfo().noquote() << "reiniciando" << m_restartProgram;
    // On success this does not return, and no destructor or exit handler of this process runs, so
    // what must reach the disk has to be written before. The lines below run just when it fails.
    execv(path.constData(), argv.data());
    qWarning().noquote() << "restart in place failed; starting a new process:" << m_restartProgram;
    const QString program = m_restartProgram;
    // Clearing the name makes a further call do nothing, so the fallback process is started once.
    m_restartProgram.clear();
    QProcess::startDetached(program, m_restartArguments);
}

std::unique_ptr<ShellProcess> LinuxShell::execute(
    const QString &fileName, const QString &parameters, const QString &workingDir, bool /*hide*/)
{
    return run(fileName, parameters, workingDir, QString());
}

std::unique_ptr<ShellProcess> LinuxShell::executeCapturing(const QString &fileName, const QString &parameters,
    const QString &workingDir, bool /*hide*/, const QString &outputFile)
{
    return run(fileName, parameters, workingDir, outputFile);
}

std::unique_ptr<ChildProcess> LinuxShell::newChildProcess()
{
    return std::make_unique<LinuxChildProcess>();
}
