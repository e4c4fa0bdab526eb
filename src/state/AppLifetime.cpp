#include "state/AppLifetime.h"
#include <QCoreApplication>

namespace AppLifetime {
namespace {
bool requested = false;
bool quitsApplication = false;
} // namespace

void terminate()
{
    requested = true;
    // exit(), not quit(): quit() first asks every window to close, and a
    // screen that refuses its close (a tool still running under it) would
    // keep the program open after its run ended. exit() also ends loops that
    // run outside the main one, hence only once that loop runs.
    if (quitsApplication && QCoreApplication::instance())
        QCoreApplication::exit(0);
}

bool terminateRequested()
{
    return requested;
}
void resetForTests()
{
    requested = false;
}
void setQuitsApplication(bool quits)
{
    quitsApplication = quits;
}
} // namespace AppLifetime
