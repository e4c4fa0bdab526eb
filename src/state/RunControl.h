#pragma once
#include <QString>

// What a step of the service asks of the run it serves, and nothing more:
// the standard message box, the end of the run, whether the run still goes on
// after a wait, and the external programs it starts. TrvUtils carries it for
// the running application; a step that needs only these takes this, with the
// values it reads (Installation, RepairRun) beside it.
class RunControl {
public:
    virtual ~RunControl() = default;
    // The standard box: information, or a yes/no question that answers true for "Sim".
    virtual bool MsgPadrao(const QString &aTexto, bool SimNao) = 0;
    // The end-of-run steps, once per run whoever calls first.
    virtual void FecharSistema() = 0;
    // FecharSistema has not run and no termination was asked: checked after every wait.
    virtual bool ExecucaoViva() const = 0;
    // Starts a program and waits for it without holding the window thread;
    // its exit code, 999 when it could not start.
    virtual quint32 ExecuteAndWait(
        const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide) = 0;
    // Starts it and returns at once: always 999.
    virtual quint32 ExecuteNoWait(
        const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide) = 0;
};
