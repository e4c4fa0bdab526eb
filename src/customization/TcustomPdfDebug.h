#pragma once
#include "customization/CustomizationServices.h"
#include <QWidget>
#include <functional>

class QLabel;
class PictureBox;
class PictureButton;

// Asks for USB debugging and waits, through the adb observer, for an
// authorised device; then hands over to the file transfer.
class TcustomPdfDebug : public QWidget {
    Q_OBJECT
public:
    explicit TcustomPdfDebug(QWidget *parent = nullptr);
    ~TcustomPdfDebug() override;
    void SetServices(const CustomizationServices &s, QWidget *transfer);

    // Observer state 1: the picture that asks to look at the device, and the
    // program's window in front.
    void DoAviso_usb();
    // Observer state 2: on to the transfer.
    void ReturnFromThread(bool ok);

    QLabel *Label2;
    QWidget *aviso_usb;
    PictureButton *Image2; // manual

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void PararObservador();
    CustomizationServices m_s;
    QWidget *m_transfer = nullptr;
    std::function<void()> m_pararObservador;
};
