#pragma once
#include <QString>
#include <QStringList>

class RunControl;
class Tdm;
struct Installation;
struct RepairRun;
struct TransferScreens;

// The start of every recovery once the device is chosen: the model goes
// into the protocol and the telemetry record, the USB drivers are installed
// when they are not yet, then the recovery dispatcher runs.
namespace RewriteKickOff {

// SetInfoKickRewriterProcess: the service under way from here to its end.
void SetInfoKickRewriterProcess(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s);

// On Linux the driver installation becomes a check: the kernel's own
// drivers serve these devices, and what a user lacks is permission to open
// them, which the udev rules of the program grant (docs/linux-usb-access.md).
// The program never installs them itself (that needs root).
namespace UsbAccess {
inline const QString RulesFileName = QStringLiteral("70-restovo-usb.rules");
// The rules, as resources/udev/70-restovo-usb.rules holds them.
QString rulesText();
// Where udev reads rules from; under `root` (the lab's folder, or "/").
QStringList rulesFolders(const QString &root);
// The rules file is in one of those folders.
bool rulesInstalled(const QString &root);
// The one-line command that installs the file written at `rulesFile`.
QString installCommand(const QString &rulesFile);
// The instruction shown while the rules are missing.
QString instruction(const QString &rulesFile);
// The check of the driver step: true when the rules are installed; else
// writes the rules file into the working folder and shows the instruction.
bool check(RunControl &run, const Installation &installation);
} // namespace UsbAccess

inline const QString DesplugarMsg =
    QStringLiteral("Atenção foi detectado um dispotivo Belmora no sistema, favor desplugar");

} // namespace RewriteKickOff
