#include "shell/FamilySteps.h"

namespace FamilySteps {

bool IsRepairFamily(const QString &f)
{
    return f == Tablet || f == Notebook || f == Smartphone || f == TvBox || f == Telas;
}

QList<Step> For(const QString &family)
{
    using S = Step;
    // Tablet, smartphone and notebook set the family before the battery
    // warning and read the catalogue after it; TV box and displays read the
    // catalogue first and have no battery warning.
    if (family == Tablet || family == Smartphone || family == Notebook)
        return {S::Feedback, S::SetProductType, S::WarningBattery, S::ReopenCatalogue, S::PictureCache,
            S::SetCustomization, S::ShowDeviceChoice};
    if (family == TvBox)
        return {S::Feedback, S::ReopenCatalogue, S::SetProductType, S::PictureCache, S::SetCustomization,
            S::ShowDeviceChoice};
    if (family == Telas)
        return {S::Feedback, S::ReopenCatalogue, S::ProtocolTelas, S::SetProductType, S::PictureCache,
            S::SetCustomization, S::TelemetryTelas, S::ShowDeviceChoice};
    return {};
}

} // namespace FamilySteps
