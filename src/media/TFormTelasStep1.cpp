/*
 * Lets the user go on to the m_next screen only once GuardarUnidade has accepted the drive.
 */
#include "media/TFormTelasStep1.h"

TFormTelasStep1::TFormTelasStep1(const MediaServices &s, QWidget *next, QWidget *parent)
    : DriveConfirmation(s, parent), m_next(next)
{
    setObjectName(QStringLiteral("FormTelasStep1"));
}

void TFormTelasStep1::Continuar()
{
    if (!GuardarUnidade())
        return;
    m_s.exibirForm(this, m_next);
}
