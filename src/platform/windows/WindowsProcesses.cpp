/*
 * Lists running processes and ends a chosen set of them. killTree() takes a fresh list() and
 * leaves the choice to ProcessTree::killSet, which also gets this process's own id.
 */
#include "platform/windows/WindowsProcesses.h"
#include "platform/ProcessTree.h"
#include "platform/windows/WinApi.h"
#include <tlhelp32.h>

QList<ProcessInfo> WindowsProcesses::list()
{
    QList<ProcessInfo> out;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return out;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The idle process (0) is no program.
        if (entry.th32ProcessID == 0)
            continue;
        ProcessInfo p;
        p.pid = entry.th32ProcessID;
        p.parentPid = entry.th32ParentProcessID;
        p.caption = QString::fromWCharArray(entry.szExeFile);
        out << p;
    }
    CloseHandle(snapshot);
    return out;
}

int WindowsProcesses::killTree(const QString &imageName)
{
    int ended = 0;
    for (qint64 pid : ProcessTree::killSet(list(), imageName, GetCurrentProcessId())) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
        // A process may have ended since the snapshot or may refuse access; it is skipped and not
        // counted.
        if (!h)
            continue;
        // TerminateProcess does not wait, so a counted process may still be closing down when this
        // returns.
        if (TerminateProcess(h, 1))
            ++ended;
        CloseHandle(h);
    }
    return ended;
}
