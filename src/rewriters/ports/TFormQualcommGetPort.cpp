/*
 * Supplies the Qualcomm values for TFormPortDiscovery, which does all the work. The variant is
 * built before the base constructor runs, so qualcomm() is a free function that touches no member
 * of the screen.
 */
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/PortScreenTexts.h"

namespace {
TFormPortDiscovery::Variant qualcomm()
{
    TFormPortDiscovery::Variant v;
    v.objectName = QStringLiteral("FormQualcommGetPort");
    v.memoText = [](const ProductRecord &) { return PortScreenTexts::MemoQualcomm; };
    v.introText = PortScreenTexts::DesplugarQualcomm;
    v.introAlways = true;
    v.unplugTest = UsbDetection::DeviceTest::Qualcomm;
    v.retryAfterS = TFormQualcommGetPort::kRetryAfterS;
    v.cancelButton = false;
    return v;
}
} // namespace

TFormQualcommGetPort::TFormQualcommGetPort(RunControl *run, RepairRun *service, QWidget *parent)
    : TFormPortDiscovery(run, service, qualcomm(), parent)
{
}
