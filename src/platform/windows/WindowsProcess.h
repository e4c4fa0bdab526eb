#pragma once
#include "platform/Shell.h"
#include "platform/windows/WinApi.h"

// A program started with CreateProcess, followed through its process handle.
// Dropping the object closes the handle; the program goes on.
class WindowsProcess : public ShellProcess {
public:
    explicit WindowsProcess(HANDLE process) : m_process(process) { }
    ~WindowsProcess() override;
    WindowsProcess(const WindowsProcess &) = delete;
    WindowsProcess &operator=(const WindowsProcess &) = delete;
    // GetExitCodeProcess gives STILL_ACTIVE (259, kStillActive) while it runs.
    quint32 exitCode() override;

private:
    HANDLE m_process;
};
