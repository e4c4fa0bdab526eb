#pragma once
#include <QStringList>

// Whether a program counts as running: its name, upper-cased, occurs anywhere
// in the upper-cased captions of all running processes joined without a
// separator. So "adb.exe" is found inside "MYADB.EXE", and also where the end
// of one caption and the start of the next happen to spell it.
namespace ProcessPresence {
bool isRunning(const QString &exeFileName, const QStringList &captions);
}
