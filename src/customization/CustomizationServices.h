#pragma once
#include "transfers/TransferScreens.h"
#include <QString>
#include <functional>

class QLabel;
class QWidget;
class Tdm;
class TrvUtils;

// What the customization screens use from the rest of the program; the
// application fills it with its single instances.
struct CustomizationServices {
    TrvUtils *rv = nullptr;
    Tdm *dm = nullptr;
    TransferScreens transfers; // telemetry record, download, MD5 and unpack screens
    QWidget *wait = nullptr; // the waiting screen (TNewWaitForm)
    // The waiting screen's device picture.
    std::function<void(const QString &path)> setWaitPicture;
    // One stage screen in place of another (TFormShow::ExibirForm).
    std::function<void(QWidget *fechar, QWidget *abrir)> exibir;
    // Starts the adb observer (ThAdbObserver) with its warning label and its
    // two reports; returns how to stop it when its screen is left.
    using AdbReport = std::function<void()>;
    std::function<std::function<void()>(QLabel *flagMsg, AdbReport doAviso, AdbReport returnFromThread)>
        startAdbObserver;
    // Brings the program's main window to the front.
    std::function<void()> raiseMainWindow;
};
