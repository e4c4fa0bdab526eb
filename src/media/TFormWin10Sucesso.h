#pragma once
#include "media/SuccessScreen.h"

// Result of the Windows 10 and TV-box media.
class TFormWin10Sucesso : public SuccessScreen {
    Q_OBJECT
public:
    explicit TFormWin10Sucesso(const MediaServices &s, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
    void AbrirManual() override;
};
