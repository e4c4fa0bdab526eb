#pragma once
#include "platform/Environment.h"

// Working folder: $RESTOVO_HOME when set, else $HOME/bel-restovo/.
// File versions: our executables carry a marker "RVFILEVERSION:a.b.c.d" in
// their data (see FileVersionMarker.h); other files have no version.
class LinuxEnvironment : public Environment {
public:
    QString variable(const QString &name) const override;
    QString specialFolder(int csidl) const override;
    QString executablePath() const override;
    QString workingFolder() const override;
    std::optional<std::pair<quint32, quint32>> fileVersionWords(const QString &path) const override;
};
