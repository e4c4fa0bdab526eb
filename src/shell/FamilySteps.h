#pragma once
#include <QList>
#include <QString>

// Product families of the system-type menu and the order of the steps each
// repair family runs before the device choice.
namespace FamilySteps {

inline const QString Tablet = QStringLiteral("0");
inline const QString Notebook = QStringLiteral("1");
inline const QString Smartphone = QStringLiteral("2");
inline const QString TvBox = QStringLiteral("3");
inline const QString Telas = QStringLiteral("5");
inline const QString Customizacao = QStringLiteral("6");

enum class Step {
    Feedback, // the feedback question; no answer: stay on the menu
    ProtocolTelas, // protocol status "01", operation "15", error "000"
    SetProductType, // ItemProductType := family code
    WarningBattery, // may end the run
    ReopenCatalogue, // close and reopen Produtos
    PictureCache, // once per run
    SetCustomization, // IsCustomization := (family is tablet)
    TelemetryTelas, // last action "Telas", log "TelasInicio"
    ShowDeviceChoice,
};

// The steps of a repair family, in order; empty for anything else.
QList<Step> For(const QString &family);
bool IsRepairFamily(const QString &family);

} // namespace FamilySteps
