#pragma once

class TFormWarningbateria;
class Tlog;
class RunControl;

namespace BatteryWarning {
// WarningBattery: shows the warning modally; when the user chose to charge
// first, records operation "02" with error "015" and "Carregar bateria" in
// the telemetry, and ends the run (FecharSistema). Otherwise nothing.
void WarningBattery(RunControl &run, TFormWarningbateria &screen, Tlog *log);
} // namespace BatteryWarning
