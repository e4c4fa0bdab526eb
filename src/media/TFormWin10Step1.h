#pragma once
#include "media/DriveConfirmation.h"

// Drive confirmation of the Windows 10 and TV-box media.
class TFormWin10Step1 : public DriveConfirmation {
    Q_OBJECT
public:
    TFormWin10Step1(const MediaServices &s, QWidget *next, QWidget *parent = nullptr);

protected:
    void Continuar() override;

private:
    QWidget *m_next;
};
