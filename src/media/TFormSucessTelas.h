/*
 * Adapts the shared success screen through two overrides: what showing it records, and which
 * manual it opens.
 */
#pragma once
#include "media/SuccessScreen.h"

// Result of the display media.
class TFormSucessTelas : public SuccessScreen {
    Q_OBJECT
public:
    explicit TFormSucessTelas(const MediaServices &s, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
    void AbrirManual() override;
};
