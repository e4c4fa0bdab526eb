#pragma once
#include <QWidget>

class PictureButton;
class TrvUtils;

// The end of a customization: the wallpaper instructions and the close button.
class TcustomSucess : public QWidget {
    Q_OBJECT
public:
    explicit TcustomSucess(QWidget *parent = nullptr);
    void SetServices(TrvUtils *rv) { m_rv = rv; }

    PictureButton *Image2; // manual
    PictureButton *Image1; // close

protected:
    void showEvent(QShowEvent *e) override;

private:
    TrvUtils *m_rv = nullptr;
};
