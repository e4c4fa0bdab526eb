#pragma once
#include <QString>
#include <functional>

class QWidget;

// Where the system-type menu and the device choice hand over to subsystems
// that join later. Each subsystem sets its hook when its screens are made
// (or replaces the call in the screen by a direct one). An empty hook skips
// its step: a missing check passes, a missing screen is not shown.
struct ServiceSeams {
    // ---- system-type menu ----
    // Feedback question (TclientFeedBack): shown modally; leaves the answer
    // in rvUtils->ClientFeedBackIndex. When set, the menu goes on only with
    // an answer there.
    std::function<void()> ShowClientFeedback;
    // Battery warning (TrvUtils::WarningBattery); it may end the run.
    std::function<void()> WarningBattery;
    // Product picture cache (TrvUtils::PredownloadImagemsDeProduto); reads
    // rvUtils->ItemProductType.
    std::function<void()> PredownloadImagemsDeProduto;
    // Notebook recognition (TrvUtils::DetectNotebookRunning): sets
    // rvUtils->IsNootbookBelRunning and leaves dm->wminotebooks on the
    // matching row.
    std::function<void()> DetectNotebookRunning;
    // Protocol record (TProtocol): status, operation type, error code.
    std::function<void(const QString &status, const QString &tipoOperacao, const QString &codigoErro)> SetProtocolo;
    // Telemetry record (Tlog): last action, and one operation-log line.
    std::function<void(const QString &acao)> SetUltimaAcao;
    std::function<void(const QString &linha)> SetLog;
    // Customization device choice (TescolhadispositivoCustomizacao): puts
    // itself on the stage in place of the menu.
    std::function<void(QWidget *menu)> ShowCustomizationChoice;

    // ---- device choice ----
    // Removable drive for notebook media (DetectaPendriver816gb).
    std::function<bool()> DetectaPendriver816gb;
    // Removable drive for display media (DetectaPendriveTelas).
    std::function<bool()> DetectaPendriveTelas;
    // Product codes whose media need a large drive (Win10LargeMediaModels)
    // and the large-drive probe (IsUsb16gbPlus).
    std::function<bool(const QString &codigo)> IsWin10LargeMediaModel;
    std::function<bool()> IsUsb16gbPlus;
    // Collection-point mode is on (TRvAT).
    std::function<bool()> IsCollectionPointMode;
    // Automatic-flash offer (TrvUtils::CheckIfAutoFlash, TFormAuto_flash
    // shown modally; it sets rvUtils->HasAutoFlashSucess).
    std::function<bool()> CheckIfAutoFlash;
    std::function<void()> ShowAutoFlash;
    // Start of the rewrite (TrvUtils::SetInfoKickRewriterProcess), which ends
    // in the recovery dispatcher.
    std::function<void()> SetInfoKickRewriterProcess;
};

// The one set of hooks of the program.
ServiceSeams &seams();
