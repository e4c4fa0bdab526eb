#pragma once

class QWidget;
class Tdm;
class TformPrincipal;
class TNewWaitForm;
class TrvUtils;

// What the menu and the device choice use: the run's state, the catalogue,
// the main window's stage and the screens they hand over to.
struct ShellServices {
    TrvUtils *rv = nullptr;
    Tdm *dm = nullptr;
    TformPrincipal *main = nullptr;
    QWidget *deviceChoice = nullptr; // TformEscolhaDispositivo
    TNewWaitForm *wait = nullptr;
};
