/*
 * Remembers that the program was asked to end, even when the request comes before a
 * QCoreApplication exists to receive quit().
 */
#include "app/AppLifetime.h"
#include <QCoreApplication>

namespace AppLifetime {
namespace {
bool requested = false;
}

void terminate()
{
    requested = true;
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

bool terminateRequested() { return requested; }
void resetForTests() { requested = false; }
}
