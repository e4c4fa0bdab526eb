#pragma once
#include <QString>

class QWidget;

// What the running application does for the screens and services below it:
// the standard message box, the end of the run, and the way back to the
// system-type menu. The application implements it; tests may too.
class RunHost {
public:
    virtual ~RunHost() = default;
    // The standard box (TformMsg): information, or a yes/no question that
    // answers true for "Sim".
    virtual bool MsgPadrao(const QString &aTexto, bool SimNao) = 0;
    // The end-of-run steps (problem-solved question, telemetry, protocol
    // screen, restart, termination); called once per run by FecharSistema.
    virtual void EncerrarExecucao() = 0;
    // Records the abandon end of the service under way (protocol codes,
    // telemetry, log line, its box) and ends its tools; FecharSistema follows.
    virtual void AbandonarServico() { }
    // The system-type menu on the stage in place of the given screen.
    virtual void VoltarAcao(QWidget *form) = 0;
    // "/" + catalogue version appended to the main window's version label.
    virtual void GetSetVisualDbVersion() = 0;
};
