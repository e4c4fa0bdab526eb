#pragma once
#include <QString>
#include "state/Hook.h"
#include <vector>

class QWidget;

// Where the system-type menu and the device choice hand over to other
// subsystems. The application's wiring sets each hook when its screens are
// made. An unwired check refuses and an unwired step is skipped, each with a
// line in the diagnostic log (see Hook).
struct ServiceSeams {
    // ---- system-type menu ----
    // Feedback question (TclientFeedBack): shown modally; leaves the answer
    // in rvUtils->ClientFeedBackIndex. When set, the menu goes on only with
    // an answer there.
    Hook<void()> ShowClientFeedback{"ShowClientFeedback"};
    // Battery warning (TrvUtils::WarningBattery); it may end the run.
    Hook<void()> WarningBattery{"WarningBattery"};
    // Product picture cache (TrvUtils::PredownloadImagemsDeProduto); reads
    // rvUtils->Servico.ItemProductType.
    Hook<void()> PredownloadImagemsDeProduto{"PredownloadImagemsDeProduto"};
    // Notebook recognition (TrvUtils::DetectNotebookRunning): sets
    // rvUtils->IsNootbookBelRunning and leaves dm->wminotebooks on the
    // matching row.
    Hook<void()> DetectNotebookRunning{"DetectNotebookRunning"};
    // Protocol record (TProtocol): status, operation type, error code.
    Hook<void(const QString &status, const QString &tipoOperacao, const QString &codigoErro)> SetProtocolo{
        "SetProtocolo"};
    // Telemetry record (Tlog): last action, and one operation-log line.
    Hook<void(const QString &acao)> SetUltimaAcao{"SetUltimaAcao"};
    Hook<void(const QString &linha)> SetLog{"SetLog"};
    // Customization device choice (TescolhadispositivoCustomizacao): puts
    // itself on the stage in place of the menu.
    Hook<void(QWidget *menu)> ShowCustomizationChoice{"ShowCustomizationChoice"};

    // ---- device choice ----
    // Removable drive for notebook media (DetectaPendriver816gb).
    Hook<bool()> DetectaPendriver816gb{"DetectaPendriver816gb"};
    // Removable drive for display media (DetectaPendriveTelas).
    Hook<bool()> DetectaPendriveTelas{"DetectaPendriveTelas"};
    // Product codes whose media need a large drive (Win10LargeMediaModels)
    // and the large-drive probe (IsUsb16gbPlus).
    Hook<bool(const QString &codigo)> IsWin10LargeMediaModel{"IsWin10LargeMediaModel"};
    Hook<bool()> IsUsb16gbPlus{"IsUsb16gbPlus"};
    // Collection-point mode is on (TRvAT).
    Hook<bool()> IsCollectionPointMode{"IsCollectionPointMode"};
    // Automatic-flash offer (TrvUtils::CheckIfAutoFlash, TFormAuto_flash
    // shown modally; it sets rvUtils->Servico.HasAutoFlashSucess).
    Hook<bool()> CheckIfAutoFlash{"CheckIfAutoFlash"};
    Hook<void()> ShowAutoFlash{"ShowAutoFlash"};
    // Start of the rewrite (TrvUtils::SetInfoKickRewriterProcess), which ends
    // in the recovery dispatcher.
    Hook<void()> SetInfoKickRewriterProcess{"SetInfoKickRewriterProcess"};

    // Every hook, for the wiring test and the reset between tests.
    std::vector<HookBase *> All();
    void Reset();
};

// The one set of hooks of the program.
ServiceSeams &seams();
