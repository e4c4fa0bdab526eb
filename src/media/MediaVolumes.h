#pragma once
#include <QString>

class RunControl;
struct Installation;
class Wmi;

// Volume operations of the media flows on the machine.
namespace MediaVolumes {

// The label call goes through the diskpart work-alike, so it is held to the
// same checks as the preparation: " /label: "<root>" <label>".
QString labelParameters(const QString &root, const QString &label);
bool SetLabel(RunControl &run, const Installation &installation, const QString &root, const QString &label);

// Free bytes of the removable drive with this name (FreeSpace of its logical
// disk, else the file system holding it); negative when unknown.
qint64 FreeSpace(Wmi &wmi, const QString &drive);

// Where the prepared drive is mounted now: the removable volume with a file
// system on the disk the search offered under this name (DiskPartOffer.txt
// in `workDir`), so a drive offered by its device (one without a file
// system) or mounted again elsewhere is found. Empty when the name was not
// offered or its disk has no such volume now: nothing is copied then.
QString CurrentRoot(Wmi &wmi, const QString &workDir, const QString &drive);

// The name is a removable drive with a file system now.
bool IsRemovableVolume(Wmi &wmi, const QString &drive);

// Waits program time while window messages run.
void Pause(int programMs);

} // namespace MediaVolumes
