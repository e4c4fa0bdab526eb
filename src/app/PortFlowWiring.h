#pragma once
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"

// What the Rockchip, Intel, Spreadtrum and Qualcomm screens use, and their
// flow entries (the port screens and the rewriters).
TFormSpdtRewriteThread::Services PortFlowScreenServices();
void WirePortFlows();
