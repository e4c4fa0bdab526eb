/*
 * Adds the no-console flag to those already set for the CreateProcess call.
 */
#include "platform/windows/WindowsChildProcess.h"
#include "platform/windows/WinApi.h"

void WindowsChildProcess::prepare(QProcess &process)
{
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
}
