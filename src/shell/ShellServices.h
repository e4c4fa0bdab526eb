#pragma once
#include "transfers/TransferScreens.h"

class DriveConfirmation;
class QWidget;
class Tdm;
class TclientFeedBack;
class TFormAuto_flash;
class TFormCacheImgs;
class TFormWarningbateria;
class TformPrincipal;
class TNewWaitForm;
class Tlog;
class TrvUtils;

// What the menu and the device choice use: the run's state, the catalogue,
// the main window's stage, the screens they hand over to and the run's
// telemetry record. A screen left out skips its step.
struct ShellServices {
    TrvUtils *rv = nullptr;
    Tdm *dm = nullptr;
    TformPrincipal *main = nullptr;
    QWidget *deviceChoice = nullptr; // TformEscolhaDispositivo
    TNewWaitForm *wait = nullptr;
    Tlog *log = nullptr; // none: nothing is recorded
    DriveConfirmation *telasFirstScreen = nullptr; // TFormTelasStep1: its drive combo
    QWidget *customizationChoice = nullptr; // TescolhadispositivoCustomizacao
    TFormAuto_flash *autoFlash = nullptr; // the automatic-flash offer
    TFormWarningbateria *battery = nullptr; // the battery warning; it may end the run
    TclientFeedBack *feedback = nullptr; // the question before a family: the menu goes on with an answer
    TFormCacheImgs *pictureCache = nullptr; // fetches the pictures the device choice shows
    TransferScreens transfers; // the rewrite's downloads, from the kick-off on
};
