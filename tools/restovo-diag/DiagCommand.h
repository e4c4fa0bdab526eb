#pragma once
#include <QStringList>
#include <functional>

// A subcommand of restovo-diag. Each cmd_*.cpp registers itself with a
// static DiagCommand object; main() dispatches on the first argument.
struct DiagCommand {
    using Run = std::function<int(const QStringList &args)>;
    DiagCommand(const char *name, const char *usage, Run run);
};

struct DiagCommandEntry {
    QString name;
    QString usage;
    DiagCommand::Run run;
};
QList<DiagCommandEntry> &diagCommands();

// Writes a line to standard output (UTF-8).
void diagPrint(const QString &line);
