#pragma once
#include "catalogue/BurnModeProfile.h"
#include "rewriters/FlowEnds.h"
#include <QList>
#include <QString>

class RunControl;
struct RepairRun;
class Tlog;

// The end a service gets when the user abandons it (closes the program and
// confirms): a rewrite ends as its flow's cancel end, the display media as
// its copy cancelled by the user, the other media as cancelled by the user.
namespace ServiceAbandon {

struct Record {
    QString protocolStatus;
    QString errorCode;
    QString logLine;
    QString lastAction;
    QString telemetryStatus;
    QString message; // the information box
    QList<FlowEnds::Kill> kills; // the tools ended, in order
};

Record record(const BurnModeProfile::Row &profile, const QString &rewriterName);

// Records it (protocol, telemetry, log), shows its box and ends its tools;
// FecharSistema is the caller's.
void apply(RunControl &run, const RepairRun &service, Tlog *log);

} // namespace ServiceAbandon
