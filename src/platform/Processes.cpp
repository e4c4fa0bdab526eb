/*
 * Asks list() anew on each call and keeps its order and duplicates.
 */
#include "platform/Processes.h"

QStringList Processes::captions()
{
    QStringList out;
    for (const ProcessInfo &p : list())
        out << p.caption;
    return out;
}
