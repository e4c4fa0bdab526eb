/*
 * Starts programs, batch files and documents. execute() and executeCapturing() share run(), which
 * resolves the program, builds the command line, optionally redirects output to a file and calls
 * CreateProcessW, falling back to an elevated start when Windows demands one. The result is a
 * WindowsProcess owning the process handle, or null when nothing was started. A restart takes two
 * steps: restartAfterExit() stores the program and runPendingRestart() starts it.
 */
#include "platform/windows/WindowsShell.h"
#include "platform/ProgramLookup.h"
#include "platform/windows/WinApi.h"
#include "platform/windows/WindowsChildProcess.h"
#include "platform/windows/WindowsProcess.h"
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <shellapi.h>
#include <vector>

namespace {
// ERROR_ELEVATION_REQUIRED, which mingw-w64's headers lack.
constexpr DWORD kElevationRequired = 740;

// Decides both how run() looks the file up and whether commandLine() goes through cmd.exe. Only
// the ending counts, in either case: "SETUP.BAT" is a batch file.
bool isBatchFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive);
}

// Windows file names cannot hold a quote, so nothing inside needs escaping.
QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString commandInterpreter()
{
    const QString comspec = qEnvironmentVariable("ComSpec");
    if (!comspec.isEmpty())
        return comspec;
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // When the buffer is too small the call returns the size needed, so a length of MAX_PATH or
    // more means no usable text. The bare name then leaves the search to CreateProcess.
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("cmd.exe");
    return QString::fromWCharArray(system, static_cast<qsizetype>(length)) + QStringLiteral("\\cmd.exe");
}

// An inheritable handle of outputFile for the child's standard output and
// error; INVALID_HANDLE_VALUE when it cannot be made.
HANDLE openCapture(const QString &outputFile, const QString &workingDir)
{
    QString path = outputFile;
    // A relative name belongs to the child's working folder, not to this process's current one.
    if (QDir::isRelativePath(path) && !workingDir.isEmpty())
        path = QDir(workingDir).filePath(path);
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof(inherit);
    inherit.bInheritHandle = TRUE;
    // CREATE_ALWAYS empties a file left from an earlier run. The sharing flags let others read or
    // write the file while the child holds it open.
    return CreateFileW(WinApi::nativePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program through the shell's "runas" verb, which brings up the elevation prompt.
// Returns null when the user declines or the start fails.
std::unique_ptr<ShellProcess> runElevated(
    const QString &program, const QString &parameters, const QString &workingDir, bool hide)
{
    const std::wstring file = WinApi::nativePath(program);
    const std::wstring params = parameters.toStdWString();
    const std::wstring dir = WinApi::nativePath(workingDir);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOCLOSEPROCESS makes the shell hand back the process handle, which WindowsProcess
    // then owns; the other flag keeps the shell's error boxes away.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    // info holds bare pointers, so file, params and dir have to outlive the ShellExecuteExW call.
    info.lpFile = file.c_str();
    info.lpParameters = params.c_str();
    info.lpDirectory = workingDir.isEmpty() ? nullptr : dir.c_str();
    info.nShow = hide ? SW_HIDE : SW_SHOWNORMAL;
    // The shell can succeed without giving a process handle; with nothing to follow, that counts
    // as a failure too.
    if (!ShellExecuteExW(&info) || !info.hProcess) {
        qWarning().noquote() << "could not start as administrator:" << program << "error" << GetLastError();
        return nullptr;
    }
    return std::make_unique<WindowsProcess>(info.hProcess);
}

// An empty outputFile means no capture. Failures before or during the start are logged and give
// null, except an empty fileName, which gives null silently.
std::unique_ptr<ShellProcess> run(
    const QString &fileName, const QString &parameters, const QString &workingDir, bool hide, const QString &outputFile)
{
    if (fileName.isEmpty())
        return nullptr;
    QString program;
    // Only programs that are not batch files get the PATH folders for their lookup.
    if (isBatchFile(fileName)) {
        program = ProgramLookup::resolve(fileName, workingDir, {}, false);
    } else {
        program =
            ProgramLookup::resolve(fileName, workingDir, ProgramLookup::pathFolders(qEnvironmentVariable("PATH")));
    }
    if (program.isEmpty()) {
        qWarning().noquote() << "program not found:" << fileName;
        return nullptr;
    }
    std::wstring line = WindowsShell::commandLine(program, parameters, commandInterpreter()).toStdWString();
    // CreateProcessW may write into the command line, so it needs a buffer of its own that ends in
    // a zero.
    std::vector<wchar_t> mutableLine(line.begin(), line.end());
    mutableLine.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (hide) {
        flags |= CREATE_NO_WINDOW;
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    HANDLE capture = INVALID_HANDLE_VALUE;
    if (!outputFile.isEmpty()) {
        capture = openCapture(outputFile, workingDir);
        if (capture == INVALID_HANDLE_VALUE) {
            // A file that cannot be opened costs only the output; the program still starts.
            qWarning().noquote() << "output not captured, cannot write" << outputFile;
        } else {
            // This flag replaces all three standard handles, so input has to be filled in as well.
            // Output and error share one handle and so one file position.
            startup.dwFlags |= STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = capture;
            startup.hStdError = capture;
        }
    }
    const std::wstring dir = WinApi::nativePath(workingDir);
    PROCESS_INFORMATION started{};
    // With no application name given, Windows takes the program from the quoted start of the line.
    // Handles are inherited only when there is a capture file to pass on.
    const BOOL ok =
        CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, capture != INVALID_HANDLE_VALUE ? TRUE : FALSE,
            flags, nullptr, workingDir.isEmpty() ? nullptr : dir.c_str(), &startup, &started);
    // The child has its own inherited copy, so this one is closed whether or not the start worked.
    if (capture != INVALID_HANDLE_VALUE)
        CloseHandle(capture);
    if (!ok) {
        const DWORD error = GetLastError();
        // A program that asks for an administrator (diskpart, pnputil) cannot
        // be created directly: the shell starts it after the elevation prompt.
        // Its output then cannot be captured. Not tried under wine, which
        // elevates nothing: it needs a real Windows machine.
        if (error == kElevationRequired)
            return runElevated(program, parameters, workingDir, hide);
        qWarning().noquote() << "could not start" << program << "error" << error;
        return nullptr;
    }
    // The thread handle is not needed; the process handle passes to WindowsProcess, which closes
    // it.
    CloseHandle(started.hThread);
    return std::make_unique<WindowsProcess>(started.hProcess);
}
} // namespace

// For "c:/a b/x.bat" with parameters "1 2" the part after /c is ""c:\a b\x.bat" 1 2": cmd drops
// the outer pair and the path keeps its own. Parameters go in unchanged, so the caller must have
// quoted them, and blank ones add nothing.
QString WindowsShell::commandLine(const QString &fileName, const QString &parameters, const QString &interpreter)
{
    QString program = quoted(fileName);
    if (!parameters.trimmed().isEmpty())
        program += QLatin1Char(' ') + parameters;
    if (!isBatchFile(fileName))
        return program;
    // /s: cmd drops the outer quotes only, whatever quotes the line holds.
    return quoted(interpreter) + QStringLiteral(" /d /s /c \"") + program + QLatin1Char('"');
}

std::unique_ptr<ChildProcess> WindowsShell::newChildProcess()
{
    return std::make_unique<WindowsChildProcess>();
}

bool WindowsShell::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool WindowsShell::openDocument(const QString &target)
{
    // A web address has to keep its '/', so only targets without "://" are turned into native
    // paths.
    const QString native = target.contains(QLatin1String("://")) ? target : QDir::toNativeSeparators(target);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", WinApi::wide(native), nullptr, nullptr, SW_SHOWMAXIMIZED));
    // ShellExecuteW reports success with a value above 32; smaller ones are error codes.
    if (result <= 32) {
        qWarning().noquote() << "no program opens" << target << "(" << result << ")";
        return false;
    }
    return true;
}

// Only one restart is held: a later call replaces the earlier one. An empty program is refused, as
// an empty m_restartProgram means that nothing is pending.
bool WindowsShell::restartAfterExit(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    m_restartProgram = program;
    m_restartArguments = arguments;
    return true;
}

void WindowsShell::runPendingRestart()
{
    if (m_restartProgram.isEmpty())
        return;
    const QString program = m_restartProgram;
    // Cleared before the start, so a second call does nothing, even after a failed one.
    m_restartProgram.clear();
    qInfo().noquote() << "reiniciando" << program;
    if (!QProcess::startDetached(program, m_restartArguments))
        qWarning().noquote() << "restart failed:" << program;
}

std::unique_ptr<ShellProcess> WindowsShell::execute(
    const QString &fileName, const QString &parameters, const QString &workingDir, bool hide)
{
    return run(fileName, parameters, workingDir, hide, QString());
}

std::unique_ptr<ShellProcess> WindowsShell::executeCapturing(
    const QString &fileName, const QString &parameters, const QString &workingDir, bool hide, const QString &outputFile)
{
    return run(fileName, parameters, workingDir, hide, outputFile);
}
