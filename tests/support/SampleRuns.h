#pragma once
#include "state/RepairRun.h"

struct Installation;

// Services the flow suites start from, as the kick-off leaves them.
namespace SampleRuns {

// The Tab 10 Wi-Fi (MediaTek, burn mode 7), its firmware unpacked into the
// installation's firmware folder and the MediaTek tool chosen.
RepairRun tab10Mtk(const Installation &installation);

} // namespace SampleRuns
