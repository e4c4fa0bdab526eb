#pragma once
#include "rewriters/framework/RewriteServices.h"
#include "transfers/TransferScreens.h"

// Connects the screens and services made by CreateScreens to each other:
// what each screen uses and the telemetry record's database.
void WireServices();

// The transfer screens and the telemetry record of this run.
TransferScreens AppTransferScreens();

// What every rewrite screen of this run is handed.
RewriteServices AppRewriteServices();

// The rewrite flows' screens and entries (part of WireServices).
void WireRewriters();
