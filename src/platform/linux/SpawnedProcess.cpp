/*
 * Starts a program with posix_spawn and lets the caller poll for its end. start prepares the
 * argument vector, the redirections and the signal state, then hands the child's pid to a new
 * object. exitCode asks the system without waiting and remembers the answer once the child is
 * collected. m_reaped records that, so neither exitCode nor the destructor waits for the same pid
 * twice.
 */
#include "platform/linux/SpawnedProcess.h"
#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {
// A program ended by a signal reports 1, as a forcibly ended program does on Windows.
constexpr quint32 kKilledExitCode = 1;

QByteArray fileIn(const QString &dir, const QString &name)
{
    const QString path = (dir.isEmpty() || QDir::isAbsolutePath(name)) ? name : QDir(dir).filePath(name);
    return QFile::encodeName(path);
}
} // namespace

std::unique_ptr<SpawnedProcess> SpawnedProcess::start(const Request &r)
{
    if (r.program.isEmpty() || r.arguments.isEmpty())
        return nullptr;
    std::vector<QByteArray> storage;
    storage.reserve(r.arguments.size());
    for (const QString &a : r.arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    // The pointers lead into storage, so they are taken only once it is filled, and it must live
    // until posix_spawn returns.
    for (QByteArray &b : storage)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(r.workingDir);
    // File actions run in the child in the order added, so the change of directory comes first and
    // relative output names resolve there.
    if (!r.workingDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray out = r.stdoutFile.isEmpty() ? QByteArray() : fileIn(QString(), r.stdoutFile); // after chdir
    const QByteArray err = r.stderrFile.isEmpty() ? QByteArray() : fileIn(QString(), r.stderrFile);
    if (!out.isEmpty())
        posix_spawn_file_actions_addopen(
            &actions, 1, out.constData(), O_WRONLY | O_CREAT | (r.appendStdout ? O_APPEND : O_TRUNC), 0644);
    // Must follow the opening of descriptor 1, so both streams share one file and one position.
    // Without an output file, errors go to the standard output inherited from us.
    if (r.stderrToStdout)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else if (!err.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // A blocked or ignored signal would stay so across exec; the child starts with none blocked
    // and these three at their defaults.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const QByteArray program = QFile::encodeName(r.program);
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself and does not report through errno.
    if (rc != 0)
        return nullptr;
    return std::unique_ptr<SpawnedProcess>(new SpawnedProcess(pid));
}

SpawnedProcess::~SpawnedProcess()
{
    if (m_reaped)
        return;
    // The program goes on; a helper collects its end so no zombie is left.
    const pid_t pid = m_pid;
    // The thread gets a copy of the pid, since the object is gone by the time the wait ends.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

quint32 SpawnedProcess::exitCode()
{
    if (m_reaped)
        return m_exitCode;
    int status = 0;
    // WNOHANG returns 0 while the child runs, its pid once it has ended, and -1 on error, which is
    // reported below like a kill.
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return kStillActive;
    // After collection the system may give the pid to another process, so it must not be waited
    // for again.
    m_reaped = true;
    if (r == m_pid && WIFEXITED(status))
        m_exitCode = static_cast<quint32>(WEXITSTATUS(status));
    else
        m_exitCode = kKilledExitCode;
    return m_exitCode;
}
