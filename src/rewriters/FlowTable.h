#pragma once
#include "catalogue/BurnModeProfile.h"
#include "rewriters/ToolName.h"
#include "rewriters/UsbDetection.h"
#include <QList>
#include <QStringList>
#include <optional>

// The rewrite flows as data: one row per flow, read by the shared screens
// and the judge instead of code copied per flow. Which burn modes a flow
// serves is the burn modes' profile's to say.
namespace FlowTable {

using Flow = BurnModeProfile::Flow;

// When the vendor tool is started.
enum class ToolStart {
    BeforeWait, // the tool starts first and waits for the device itself
    AfterDeviceFound, // started once the device is found
    BeforeFirmwareReading, // before a firmware-reading pause, then the wait
    WhenScreenOpens, // the rewriter screen starts it at once (no wait)
};

// What the judge's presence test P watches while the device is written.
enum class Presence {
    None, // no presence judge (the tool's output decides)
    Device, // the chip family's device is still on USB
    Tool, // one of the tools is still running
};

struct Row {
    Flow flow;
    QString name; // "MediaTek"
    QStringList screens; // in the order they are shown
    // Command files written in RewriterPlace, each started by startNames
    // (same position); empty where the tool is run without one.
    QStringList commandFiles;
    QStringList startNames;
    // The test before the progress screen (warning or port screen) and the
    // one polled while waiting for the device (None: no wait).
    UsbDetection::DeviceTest warningTest;
    UsbDetection::DeviceTest waitTest;
    int waitLimitS; // the wait ends when more whole seconds than this have passed
    ToolStart toolStart;
    int countdownMinutes;
    int barMaximum;
    // Early band E (none: the tool or device may go at any moment) and the
    // shorter band of the models that have one (Spreadtrum button models).
    std::optional<int> earlyBandS;
    std::optional<int> shortEarlyBandS;
    std::optional<int> limitS; // L; none: no time limit
    Presence presence;
    UsbDetection::DeviceTest presenceDevice; // Presence::Device
    QList<ToolName> presenceTools; // Presence::Tool: any of them running
    QList<ToolName> killedAtEnds; // "taskkill.exe /T /F /IM" at success, failure, cancel
    QList<ToolName> killedWhenNotFound; // at the not-found end
    bool notFoundKillShown; // that taskkill runs with its console window shown
    bool failureAdvice; // the failure box carries the 15-second paragraph
    bool cancelButton; // the rewriter screen offers BtnSairSemRegravar
    QString waitingText; // msgfull while waiting for the device
};

const QList<Row> &rows();
// The row of a rewrite flow (not None nor a media flow).
const Row &row(Flow flow);
// The rewrite flow that serves a burn mode; nullopt for the media modes and
// unknown ones.
std::optional<Flow> forBurnMode(int burnMode);

// E for this run: the short band for the models that have one.
std::optional<int> earlyBand(const Row &row, bool shortBandModel);

} // namespace FlowTable
