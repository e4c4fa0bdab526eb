#include "recovery/RewriteKickOff.h"
#include "state/AppLifetime.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/FlowEntryPoints.h"
#include "state/TrvUtils.h"
#include "transfers/DriverInstallRules.h"
#include "recovery/RecoveryDispatcher.h"
#include "transfers/DriverFlags.h"
#include "transfers/TNewDriversInstall.h"
#include "transfers/TransferScreens.h"
#include "platform/Platform.h"

namespace RewriteKickOff {

void SetInfoKickRewriterProcess(TrvUtils &u, const TransferScreens &s)
{
    Tlog *log = s.log;
    // 1.
    TProtocol::SetModelo(u.ItemCodigo);
    if (log) {
        log->SetCodigoProduto(u.ItemCodigo);
        log->SetUltimaAcao(QStringLiteral("Escolhadispositivo"));
        log->SetLog(QStringLiteral("EscolhaDispositivo"));
        log->SetLog(QStringLiteral("Modelo Escolhido pelo usuário: ") + u.ItemModelo);
        log->SetChipset(u.ItemChipset);
        log->SetLog(QStringLiteral("MD5:") + u.ItemMd5);
    }
    // 2.
    if (DriverInstallRules::needsInstallation(DriverFlags::isDriverInstalled(Platform::registry()), u.ItemBurnmode)) {
        if (log) {
            log->SetUltimaAcao(QStringLiteral("Instalação de drivers"));
            log->SetLog(QStringLiteral("Instalação de drivers"));
        }
        const auto &attached = flowEntryPoints().IsAnyBelconnected;
        while (attached.wired() && attached() && !AppLifetime::terminateRequested())
            u.MsgPadrao(DesplugarMsg, false);
        if (s.drivers)
            s.drivers->ShowModal();
    }
    // 3.
    if (!AppLifetime::terminateRequested())
        RecoveryDispatcher::IniciaprocessoRegravacao(u, s);
}

} // namespace RewriteKickOff
