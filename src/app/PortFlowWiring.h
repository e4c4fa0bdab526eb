#pragma once
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"

// What the serial-port flows' screens use, and their flow entries.
TFormSpdtRewriteThread::Services PortFlowScreenServices();
void WirePortFlows();
