#pragma once
#include <QString>

// Where and on what this copy of the program runs: the system's facts, its
// folders and the servers it talks to. Read at start-up (the folders and
// addresses by TrvUtils::ReadPathsAndServers, the system's facts by the
// start-up sequence); a run only reads it.
struct Installation {
    QString OSInfo;
    bool IsWindows64 = false;
    bool Iswin7Plus = false;
    QString ExecVersion;
    QString ExecPath; // working folder, trailing separator
    QString ISODir; // ExecPath + "Iso/"
    QString ImgDir; // TEMP + "/WinMemoryCache/"
    QString win32Dir;

    // ---- server base addresses ----
    QString RewritersServer;
    QString ServerSystemUpdateUrl;
    QString ServerSystemUpdate;
};
