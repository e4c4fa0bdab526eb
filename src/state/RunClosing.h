#pragma once
#include <QString>

// The ways out of a run, decided in one place: what the main window's close
// does at this moment.
namespace RunClosing {

// Asked before a service under way is abandoned.
inline const QString Pergunta =
    QStringLiteral("Deseja realmente cancelar o processo em andamento e encerrar o Restovo?\r\n\r\n"
                   "Se o dispositivo estiver sendo regravado, interromper agora pode fazer com que ele não ligue.");

enum class MainClose {
    Ignore, // a step waits in the background: the close is off meanwhile
    EndRun, // FecharSistema at once (no service under way, or its end is recorded)
    AskThenAbandon, // the question, then the service's abandon end
    AlreadyEnding, // the run ends already: nothing more to do
};

// `waiting`: a background wait is under way; `runEnded`: FecharSistema ran
// or termination was asked; `inService`: a service was started and its end
// is not recorded yet.
MainClose mainWindowClose(bool waiting, bool runEnded, bool inService);

} // namespace RunClosing
