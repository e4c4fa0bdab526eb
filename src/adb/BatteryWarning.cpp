/*
 * Turns the answer given on the modal battery screen into protocol codes and log entries, then
 * ends the run.
 */
#include "adb/BatteryWarning.h"
#include "adb/TFormWarningbateria.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/RunControl.h"

namespace BatteryWarning {

void WarningBattery(RunControl &run, TFormWarningbateria &screen, Tlog *log)
{
    screen.ShowModal();
    if (!screen.WarninigBateria())
        return;
    TProtocol::SetTipoOperacao(QStringLiteral("02"));
    TProtocol::SetCodigoErro(QStringLiteral("015"));
    const QString texto = QStringLiteral("Carregar bateria");
    // The log may be null; the protocol codes are set either way.
    if (log) {
        log->SetStatus(texto);
        log->SetUltimaAcao(texto);
        log->SetLog(texto);
    }
    // Comes last so that the records above are complete before the run closes.
    run.FecharSistema();
}

} // namespace BatteryWarning
