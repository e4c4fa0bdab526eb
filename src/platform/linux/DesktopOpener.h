#pragma once
#include <QString>
#include <QStringList>

// Whether the desktop's opener (xdg-open) has a program for a kind of file.
// xdg-open is started detached and says nothing back, so a file nobody can
// open would otherwise fail silently; this reads the same tables it reads:
// mimeapps.list in the config and data folders, the applications'
// mimeinfo.cache, and the mailcap files.
namespace DesktopOpener {

struct Places {
    QStringList configDirs; // XDG_CONFIG_HOME, then XDG_CONFIG_DIRS
    QStringList dataDirs; // XDG_DATA_HOME, then XDG_DATA_DIRS
    QStringList mailcapFiles; // ~/.mailcap, /etc/mailcap
};

// This session's places, from the XDG variables and their defaults.
Places systemPlaces();

// True when some table names a program for mimeType (e.g. "application/pdf").
bool hasHandler(const QString &mimeType, const Places &places);

} // namespace DesktopOpener
