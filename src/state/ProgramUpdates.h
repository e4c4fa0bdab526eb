#pragma once
#include <QStringList>

// What the start-up's update check found: it asks the server once per run,
// and leaves the update packages to fetch, in their fixed order.
struct ProgramUpdates {
    bool UpdateAllreadyCheckedOnThisSession = false;
    int acontador = 0; // number of update packages to fetch
    QStringList AfilaAtualizacao; // their names
};
