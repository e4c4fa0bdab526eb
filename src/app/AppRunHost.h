#pragma once
#include "state/RunHost.h"

// The application's side of the run, over the single instances of the
// screens (see Instances.h).
class TrvUtils;

class AppRunHost : public RunHost {
public:
    explicit AppRunHost(TrvUtils *rv) : m_rv(rv) { }
    bool MsgPadrao(const QString &aTexto, bool SimNao) override;
    void EncerrarExecucao() override;
    void AbandonarServico() override;
    void VoltarAcao(QWidget *form) override;
    void GetSetVisualDbVersion() override;

private:
    TrvUtils *m_rv;
};
