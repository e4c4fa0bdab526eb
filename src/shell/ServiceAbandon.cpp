/*
 * Builds the record of an abandoned service and then carries it out. record() only chooses values,
 * from the burn mode's flow or from the media kind; apply() writes them to protocol and log,
 * launches the kill commands and shows the message.
 */
#include "shell/ServiceAbandon.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "rewriters/FlowTable.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"

namespace ServiceAbandon {

Record record(const BurnModeProfile::Row &profile, const QString &rewriterName)
{
    using namespace FlowEnds;
    // A burn mode with a flow in the table takes its cancel end from there, and only this branch
    // fills the kill list.
    if (const auto flow = FlowTable::forBurnMode(profile.burnMode)) {
        const FlowTable::Row &row = FlowTable::row(*flow);
        const FlowEnds::Record r = FlowEnds::record(End::Cancel, row);
        return {r.protocolStatus, r.errorCode, r.logLine, r.lastAction, r.telemetryStatus, r.message,
            kills(End::Cancel, row, rewriterName)};
    }
    const QString falhou = QString::fromLatin1(ProtocolStatus::Falhou);
    // Display media differ from other media in error code, last action and telemetry status; log
    // line and box are the same.
    if (profile.flow == BurnModeProfile::Flow::TelasMedia) {
        const QString telas = QStringLiteral("Telas-CanceladaPorUsuario");
        return {falhou, QString::fromLatin1(CodigoErro::CopiaTelasFalhou), Texts::CanceladoLog, telas, telas,
            Texts::CanceladoBox, {}};
    }
    return {falhou, QString::fromLatin1(CodigoErro::CanceladoPeloUsuario), Texts::CanceladoLog, Texts::CanceladoLog,
        Texts::CanceladoLog, Texts::CanceladoBox, {}};
}

void apply(RunControl &run, const RepairRun &service, Tlog *log)
{
    const Record r = record(service.Produto.BurnProfile(), service.RewriterName);
    TProtocol::SetStatus(r.protocolStatus);
    TProtocol::SetCodigoErro(r.errorCode);
    // Without a log the protocol is still set and the tools are still ended.
    if (log) {
        log->SetLog(r.logLine);
        log->SetUltimaAcao(r.lastAction);
        log->SetStatus(r.telemetryStatus);
    }
    // Launched in list order without waiting for any to finish, and before the box is shown.
    for (const FlowEnds::Kill &k : r.kills)
        run.ExecuteNoWait(k.program, k.parameters, QString(), !k.shown);
    run.MsgPadrao(r.message, false);
}

} // namespace ServiceAbandon
