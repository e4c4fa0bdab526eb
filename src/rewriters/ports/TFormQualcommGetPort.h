#pragma once
#include "rewriters/ports/TFormPortDiscovery.h"

// The Qualcomm port screen (burn mode 9): the user holds both volume
// buttons and plugs the device in; the unplug request always comes first,
// the retry question after 120 s, and there is no cancel button.
class TFormQualcommGetPort : public TFormPortDiscovery {
    Q_OBJECT
public:
    TFormQualcommGetPort(RunControl *run, RepairRun *service, QWidget *parent = nullptr);
    static constexpr int kRetryAfterS = 120;
    QString &PortaQualcomm = portaEncontrada;
};
