#pragma once

// Connects the screens and services made by CreateScreens to each other:
// the menu's and device choice's hooks, the telemetry record's database.
void WireServices();
