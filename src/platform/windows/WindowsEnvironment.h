#pragma once
#include "platform/Environment.h"

// Working folder: "c:\bel-restovo\" (written with '/', as Qt does), or
// $RESTOVO_HOME when set. Special folders from the shell (SHGetFolderPath);
// file versions from the version resource, else from our own executables'
// "RVFILEVERSION:a.b.c.d" marker (see FileVersionMarker.h).
class WindowsEnvironment : public Environment {
public:
    QString variable(const QString &name) const override;
    QString specialFolder(int csidl) const override;
    QString executablePath() const override;
    QString workingFolder() const override;
    std::optional<std::pair<quint32, quint32>> fileVersionWords(const QString &path) const override;
};
