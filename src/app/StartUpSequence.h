#pragma once

class TrvUtils;

// The start-up work of the service state, run once right after it is made:
// folders, the restore of missing databases, the operating system, the
// protocol number, the inventory, vendor tools left running, the adb file.
void RunStartUp(TrvUtils &u);
