#pragma once
#include <QString>

class TrvUtils;
class Wmi;

// Volume operations of the media flows on the machine.
namespace MediaVolumes {

// The label call goes through the diskpart work-alike, so it is held to the
// same checks as the preparation: " /label: "<root>" <label>".
QString labelParameters(const QString &root, const QString &label);
bool SetLabel(TrvUtils &rv, const QString &root, const QString &label);

// Free bytes of the removable drive with this name (FreeSpace of its logical
// disk, else the file system holding it); negative when unknown.
qint64 FreeSpace(Wmi &wmi, const QString &drive);

// Where the chosen drive is mounted now. A drive offered by its device (one
// without a file system) or mounted again elsewhere after the preparation is
// found by its disk (DiskPartOffer.txt in `workDir`); otherwise the name
// itself.
QString CurrentRoot(Wmi &wmi, const QString &workDir, const QString &drive);

// Waits program time while window messages run.
void Pause(int programMs);

} // namespace MediaVolumes
