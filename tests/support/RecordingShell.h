#pragma once
#include "platform/Shell.h"
#include <QList>

// Records what the program asked the shell to start or open.
class RecordingShell : public Shell {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return startResult;
    }
    bool openDocument(const QString &target) override
    {
        opened << target;
        return true;
    }

    QList<Call> started;
    QStringList opened;
    bool startResult = true;
};
