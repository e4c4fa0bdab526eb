#pragma once
#include "transfers/TransferScreens.h"

// Connects the screens and services made by CreateScreens to each other:
// what each screen uses, the menu's and device choice's hooks, the
// telemetry record's database.
void WireServices();

// The transfer screens and the telemetry record of this run.
TransferScreens AppTransferScreens();

// The rewrite flows' screens and entries (part of WireServices).
void WireRewriters();
