#pragma once
#include "rewriters/PortDiscovery.h"
#include "rewriters/UsbDetection.h"
#include "widgets/ModalScreen.h"
#include <functional>

class RunControl;
struct RepairRun;
struct ProductRecord;
class QLabel;
class QTimer;
class QWidget;
class PictureButton;

// The port screens of the serial-port flows (Spreadtrum, Qualcomm): the
// user plugs the switched-off device in and the screen finds the serial
// port it adds. Runs once per program run, when first shown; leaves the
// port number in ItemPort, or ends the run ("008") when none was found.
class TFormPortDiscovery : public ModalScreen {
    Q_OBJECT
public:
    // What differs between the two port screens.
    struct Variant {
        QString objectName;
        std::function<QString(const ProductRecord &)> memoText;
        QString introText;
        bool introAlways = false; // else only while a maker's device is attached
        UsbDetection::DeviceTest unplugTest = UsbDetection::DeviceTest::None;
        int retryAfterS = 0; // the retry question after this long without a new port
        bool cancelButton = false;
    };

    TFormPortDiscovery(RunControl *run, RepairRun *service, Variant variant, QWidget *parent = nullptr);

    // Starts the run (on activation); does nothing once it ran in this
    // program run. The passes that follow run from a timer.
    void incializar();

    // Pause between two polls of the serial-port map.
    static constexpr int kPollPauseMs = 100;

    PortDiscovery discovery;
    QString portaEncontrada; // PortaSpreadStrum / PortaQualcomm
    bool AlreadyExecutedAndDown = false;
    bool FlagCancel = false;

    QLabel *Titulo;
    QWidget *PanelMemo;
    QLabel *Memo1;
    QLabel *lPortaEncontrada;
    PictureButton *BtnProsseguir;
    PictureButton *Image1 = nullptr; // cancel, Spreadtrum only

    // Closing the screen asks to cancel the detection, as the cancel button
    // does (also on the screen without one): while it searches, at its next
    // pass; once a port is found, at once. A confirmed cancel is the failed
    // detection's end.
    void closeRequested() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    enum class Phase { Idle, AwaitingUnplug, Detecting };
    // One pass of the phase under way, kPollPauseMs after the last one.
    void pass();
    void schedulePass();
    // Until no maker's device is attached; then the snapshot of the ports.
    void unplugPass();
    // Until the port map changes (or a cancel, or no to the retry question).
    void detectPass();
    void stopDetecting();
    void found(const QString &port);
    void failed();
    // A cancel was asked (button or close) and the user confirms it.
    bool cancelConfirmed();
    RunControl *m_run;
    RepairRun *m_service;
    Variant m_variant;
    bool m_detecting = false;
    Phase m_phase = Phase::Idle;
    qint64 m_detectStart = 0;
    QTimer *m_passTimer;
};
