/*
 * Runs one diagnostic command named by the first argument. DiagCommand's constructor adds an entry
 * to a shared list, where main looks the name up and returns that command's own result as the exit
 * code.
 */
#include "DiagCommand.h"
#include <QCoreApplication>
#include <cstdio>

QList<DiagCommandEntry> &diagCommands()
{
    // Created on the first call, so it exists before any append, even one made by a static
    // object's constructor.
    static QList<DiagCommandEntry> list;
    return list;
}

DiagCommand::DiagCommand(const char *name, const char *usage, Run run)
{
    diagCommands().append({QString::fromUtf8(name), QString::fromUtf8(usage), std::move(run)});
}

void diagPrint(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    // libcurl is set up by the commands that use it (Http::globalInit).
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        for (const auto &c : diagCommands())
            if (c.name == name)
                return c.run(args);
    }
    diagPrint(QStringLiteral("uso: restovo-diag <comando> [argumentos]"));
    for (const auto &c : diagCommands())
        diagPrint(QStringLiteral("  ") + c.name + QLatin1Char(' ') + c.usage);
    return 2;
}
