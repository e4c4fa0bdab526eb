#pragma once
#include <QString>
#include <QStringList>

// The device state adb's listing ("adb devices") tells, judged on its last
// non-blank line only.
namespace AdbListing {

enum State {
    Nenhum = 0, // no usable device yet
    NaoAutorizado = 1, // offline, or this computer not authorised on the device
    Pronto = 2, // an authorised device
};

// Case-sensitive substring tests on the last line that is not blank once
// trimmed: "device" without "attached" is ready (this wins); "offline" or
// "unauthorized" is not usable; anything else, or no such line, is none.
State stateOfLines(const QStringList &lines);
// The same over a listing file; a missing or unreadable file is none.
State readState(const QString &fileName);

} // namespace AdbListing
