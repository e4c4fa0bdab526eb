/*
 * Owns one process handle, reads the exit code through it and closes it.
 */
#include "platform/windows/WindowsProcess.h"

WindowsProcess::~WindowsProcess()
{
    CloseHandle(m_process);
}

quint32 WindowsProcess::exitCode()
{
    DWORD code = kStillActive;
    // A failed query reads as still running.
    if (!GetExitCodeProcess(m_process, &code))
        return kStillActive;
    return code;
}
