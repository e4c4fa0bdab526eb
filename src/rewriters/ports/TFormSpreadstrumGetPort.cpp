/*
 * Supplies the Spreadtrum values for TFormPortDiscovery, which runs the detection; only the choice
 * of memo depends on the product.
 */
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "catalogue/ProductRecord.h"
#include "rewriters/ports/PortScreenTexts.h"
#include "rewriters/spreadtrum/SpreadtrumSets.h"

namespace {
TFormPortDiscovery::Variant spreadtrum()
{
    TFormPortDiscovery::Variant v;
    v.objectName = QStringLiteral("FormSpreadstrumGetPort");
    // Called from incializar(), not while the screen is built, so the memo follows the product set
    // in the run when detection starts.
    v.memoText = [](const ProductRecord &product) {
        return SpreadtrumSets::volumeUp().contains(product.ItemCodigo) ? PortScreenTexts::MemoSpreadtrumVolumeMais
                                                                       : PortScreenTexts::MemoSpreadtrum;
    };
    v.introText = PortScreenTexts::DesplugarSpreadtrum;
    v.introAlways = false;
    v.unplugTest = UsbDetection::DeviceTest::Spreadtrum;
    // 7200 s is two hours, so in practice the cancel button or a close ends a fruitless search
    // first.
    v.retryAfterS = TFormSpreadstrumGetPort::kRetryAfterS;
    v.cancelButton = true;
    return v;
}
} // namespace

TFormSpreadstrumGetPort::TFormSpreadstrumGetPort(RunControl *run, RepairRun *service, QWidget *parent)
    : TFormPortDiscovery(run, service, spreadtrum(), parent)
{
}
