#pragma once
#include "media/DriveConfirmation.h"

// Drive confirmation of the display media.
class TFormTelasStep1 : public DriveConfirmation {
    Q_OBJECT
public:
    TFormTelasStep1(const MediaServices &s, QWidget *next, QWidget *parent = nullptr);

protected:
    void Continuar() override;

private:
    QWidget *m_next;
};
