#pragma once
#include "platform/Shell.h"

class LinuxShell : public Shell {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openDocument(const QString &target) override;
};
