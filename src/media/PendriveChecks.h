#pragma once
#include "media/PendriveDetection.h"

class DriveConfirmation;
class RunControl;
class Tlog;

namespace PendriveChecks {
// The drive checks as a run makes them: the system's removable drives, the
// run's message box, the protocol record and the telemetry record (none:
// nothing recorded), and the combo of the flow's first screen; the offer
// file goes into the working folder.
PendriveDetection::Deps forRun(RunControl &run, Tlog *log, DriveConfirmation *firstScreen, const QString &workDir);
} // namespace PendriveChecks
