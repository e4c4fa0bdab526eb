#include "customization/CustomKickOff.h"
#include "customization/CustomizationServices.h"
#include "platform/BackgroundCall.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "transfers/FirmwareAcquisition.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/UrlOperations.h"

namespace CustomKickOff {

void SetInfoDispositivoCustomizarion(
    RepairRun &run, const QString &programFolder, const QString &url, const QString &md5)
{
    ProductRecord &p = run.Produto;
    p.ItemIsoLink = url;
    p.ItemBurnmode = 99;
    p.ItemMd5 = md5;
    p.ItemChipset = QStringLiteral("customizarion");
    p.ItemnomeImg = programFolder + QStringLiteral("no-image.png");
}

bool KickOffCustomProcess(TrvUtils &u, const CustomizationServices &s)
{
    Tlog *log = s.transfers.log;
    // 1.
    if (log) {
        log->SetUltimaAcao(QStringLiteral("download de Customizacao"));
        log->SetLog(QStringLiteral("download de Customizacao"));
    }
    // 2.
    const bool linkAnswers = BackgroundCall::run(
        [link = u.Servico.Produto.ItemIsoLink] { return UrlOperations::CheckFileOnlineExists(link); });
    if (!u.ExecucaoViva())
        return false; // the run ended during the check
    if (linkAnswers) {
        if (!FirmwareAcquisition::BaixarFirmware(u, s.transfers))
            return false; // the run was ended there
        if (s.transfers.unpack)
            s.transfers.unpack->ShowModal();
        return true;
    }
    // 3.
    if (log) {
        log->SetStatus(LinkInvalido);
        log->SetUltimaAcao(LinkInvalido);
        log->SetLog(LinkInvalido);
    }
    TProtocol::SetStatus(QStringLiteral("00"));
    TProtocol::SetCodigoErro(QStringLiteral("010"));
    u.MsgPadrao(LinkInvalidoMsg, false);
    u.FecharSistema();
    return false;
}

} // namespace CustomKickOff
