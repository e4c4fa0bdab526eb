#pragma once
#include <QString>

class TrvUtils;
struct TransferScreens;

// The start of every recovery once the device is chosen: the model goes
// into the protocol and the telemetry record, the USB drivers are installed
// when they are not yet, then the recovery dispatcher runs.
namespace RewriteKickOff {

// SetInfoKickRewriterProcess.
void SetInfoKickRewriterProcess(TrvUtils &u, const TransferScreens &s);

inline const QString DesplugarMsg =
    QStringLiteral("Atenção foi detectado um dispotivo Belmora no sistema, favor desplugar");

} // namespace RewriteKickOff
