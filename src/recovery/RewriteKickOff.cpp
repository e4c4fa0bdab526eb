#include "recovery/RewriteKickOff.h"
#include "app/AppLifetime.h"
#include "app/Instances.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/FlowEntryPoints.h"
#include "state/TrvUtils.h"
#include "transfers/DriverInstallRules.h"
#include "transfers/TNewDriversInstall.h"

namespace RewriteKickOff {

void SetInfoKickRewriterProcess(TrvUtils &u)
{
    // 1.
    TProtocol::SetModelo(u.ItemCodigo);
    if (Log) {
        Log->SetCodigoProduto(u.ItemCodigo);
        Log->SetUltimaAcao(QStringLiteral("Escolhadispositivo"));
        Log->SetLog(QStringLiteral("EscolhaDispositivo"));
        Log->SetLog(QStringLiteral("Modelo Escolhido pelo usuário: ") + u.ItemModelo);
        Log->SetChipset(u.ItemChipset);
        Log->SetLog(QStringLiteral("MD5:") + u.ItemMd5);
    }
    // 2.
    if (DriverInstallRules::needsInstallation(u.IsdriverAlreadyInstalled(), u.ItemBurnmode)) {
        if (Log) {
            Log->SetUltimaAcao(QStringLiteral("Instalação de drivers"));
            Log->SetLog(QStringLiteral("Instalação de drivers"));
        }
        const auto &attached = flowEntryPoints().IsAnyBelconnected;
        while (attached && attached() && !AppLifetime::terminateRequested())
            u.MsgPadrao(DesplugarMsg, false);
        if (NewDriversInstall)
            NewDriversInstall->ShowModal();
    }
    // 3.
    if (!AppLifetime::terminateRequested())
        u.IniciaprocessoRegravacao();
}

} // namespace RewriteKickOff
