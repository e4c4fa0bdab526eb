#pragma once
#include "state/RunHost.h"
#include <QStringList>
#include <memory>

class TformMsg;

// The application's side of a run for tests that make single screens:
// the real message box (answered by ModalAnswerer), an end of run that only
// records the request, and no menu.
class TestRunHost : public RunHost {
public:
    TestRunHost();
    ~TestRunHost() override;
    bool MsgPadrao(const QString &aTexto, bool SimNao) override;
    void EncerrarExecucao() override;
    void AbandonarServico() override { ++abandons; }
    void VoltarAcao(QWidget *form) override;
    void GetSetVisualDbVersion() override { }

    int runEnds = 0;
    int abandons = 0;
    QStringList menuReturns;

private:
    std::unique_ptr<TformMsg> m_msg;
};
