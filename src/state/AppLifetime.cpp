#include "state/AppLifetime.h"
#include <QCoreApplication>

namespace AppLifetime {
namespace {
bool requested = false;
bool quitsApplication = true;
} // namespace

void terminate()
{
    requested = true;
    if (quitsApplication && QCoreApplication::instance())
        QCoreApplication::quit();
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
