/*
 * Prepares the service's product for a customization package and takes that package from link
 * check to unpacking. The link is checked first, and the download starts only if it answers. A
 * false result means the run is over, so the caller must not go on to the next screen.
 */
#include "customization/CustomKickOff.h"
#include "customization/CustomizationServices.h"
#include "platform/BackgroundCall.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "transfers/FirmwareAcquisition.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/UrlOperations.h"

namespace CustomKickOff {

void SetInfoDispositivoCustomizarion(
    RepairRun &run, const QString &programFolder, const QString &url, const QString &md5)
{
    // A reference, so the service's own product changes; the fields not set here, such as
    // ItemModelo and ItemCodigo, keep their earlier values.
    ProductRecord &p = run.Produto;
    p.ItemIsoLink = url;
    p.ItemBurnmode = 99;
    p.ItemMd5 = md5;
    p.ItemChipset = QStringLiteral("customizarion");
    p.ItemnomeImg = programFolder + QStringLiteral("no-image.png");
}

bool KickOffCustomProcess(
    RunControl &run, RepairRun &service, const Installation &installation, const CustomizationServices &s)
{
    Tlog *log = s.transfers.log;
    // 1.
    if (log) {
        log->SetUltimaAcao(QStringLiteral("download de Customizacao"));
        log->SetLog(QStringLiteral("download de Customizacao"));
    }
    // 2.
    const bool linkAnswers = BackgroundCall::run(
        [link = service.Produto.ItemIsoLink] { return UrlOperations::CheckFileOnlineExists(link); });
    if (!run.ExecucaoViva())
        return false; // the run ended during the check
    if (linkAnswers) {
        if (!FirmwareAcquisition::BaixarFirmware(run, service, installation, nullptr, s.transfers))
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
    // The user gets the message before FecharSistema ends the run.
    run.MsgPadrao(LinkInvalidoMsg, false);
    run.FecharSistema();
    return false;
}

} // namespace CustomKickOff
