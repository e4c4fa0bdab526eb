#pragma once
#include "rewriters/ports/TFormPortDiscovery.h"

// The Spreadtrum port screen (burn modes 6, 12, 14): "+" steps for the
// volume-up models, the unplug request only while a maker's device is
// attached, a retry question every 7200 s and a cancel button.
class TFormSpreadstrumGetPort : public TFormPortDiscovery {
    Q_OBJECT
public:
    TFormSpreadstrumGetPort(RunControl *run, RepairRun *service, QWidget *parent = nullptr);
    static constexpr int kRetryAfterS = 7200;
    QString &PortaSpreadStrum = portaEncontrada;
};
