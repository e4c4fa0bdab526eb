/*
 * Logs a warning that names the hook called while unwired.
 */
#include "state/Hook.h"
#include <QDebug>

void HookBase::reportUnwired() const
{
    qWarning().noquote() << "passo" << m_name << "não está ligado neste programa: verificação recusada, passo ignorado";
}
