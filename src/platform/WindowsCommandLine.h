#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// A command line written the Windows way, split into its program, arguments
// and output redirections without ever handing it to a shell.
struct WindowsCommandLine {
    QStringList arguments; // program first
    QString stdoutFile; // "> file" / ">> file"; empty when none
    bool appendStdout = false;
    QString stderrFile; // "2> file"; empty when none
    bool stderrToStdout = false; // "2>&1"

    // Parameter text as a program receives it (no redirections: without a
    // command interpreter '>' is an ordinary character).
    static QStringList splitArguments(const QString &text);
    // One line of a batch file: program and arguments split the same way,
    // unquoted ">" / ">>" / "1>" / "2>" / "2>&1" taken as redirections.
    // nullopt for an empty line, a redirection without a file, and unquoted
    // '|', '&' or '<' (command chaining and input redirection are not run).
    static std::optional<WindowsCommandLine> parseBatchLine(const QString &line);
};
