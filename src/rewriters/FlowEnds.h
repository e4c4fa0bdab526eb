#pragma once
#include "rewriters/FlowTable.h"
#include <QList>
#include <QString>

// The four ends of a rewrite flow as data: protocol codes, telemetry status
// and last action, operation-log line, the box shown and the tools ended.
namespace FlowEnds {

enum class End {
    Success, // FinalizouBem
    Failure, // FinalizouMal
    Cancel, // screens with a cancel button
    NotFound, // the wait ended without the device
};

struct Record {
    QString protocolStatus; // TProtocol::SetStatus
    QString errorCode; // TProtocol::SetCodigoErro
    QString logLine; // Tlog::SetLog
    QString lastAction; // Tlog::SetUltimaAcao
    QString telemetryStatus; // Tlog::SetStatus
    QString message; // information box; empty at success (the success screen instead)
    bool messageBeforeLog; // the box comes before the log line (cancel, not found)
    bool successScreen; // TFormRegravacaoSucesso, whose button ends the run
};

// What an end records and shows for a flow (the failure box of the flows
// with the 15-second advice carries it).
Record record(End end, const FlowTable::Row &row);

// The failure box when the tool never started or ended before it could
// write (a refused command line): the repair could not start.
QString notStartedMessage(const FlowTable::Row &row);

// One "taskkill.exe" start: hidden unless `shown`, never waited for.
struct Kill {
    QString program; // "taskkill.exe"
    QString parameters; // "/T /F /IM " + image name
    bool shown = false;
};
// The kills of an end, in order.
QList<Kill> kills(End end, const FlowTable::Row &row, const QString &rewriterName);

namespace Texts {
inline const QString Sucesso = QStringLiteral("firmware regravado com sucesso");
inline const QString NaoRegravado = QStringLiteral("Firmware não regravado");
inline const QString ErroRecuperacao =
    QStringLiteral("Houve um erro no processo de recuperação, favor tentar novamente");
inline const QString Conselho15Segundos = QStringLiteral(
    "IMPORTANTE: segure o botao de ligar/desligar por 15 segundos para ter certeza que o dispositivo saiu do modo de "
    "regravação ANTES DE TENTAR NOVAMENTE");
inline const QString NaoIniciada =
    QStringLiteral("Não foi possível iniciar o processo de recuperação, favor tentar novamente");
inline const QString CanceladoBox = QStringLiteral("Cancelado pelo usuario");
inline const QString CanceladoLog = QStringLiteral("Cancelado pelo usuário");
inline const QString CanceladoStatus = QStringLiteral("regravação cancelada pelo usuário");
inline const QString NaoEncontradoBox = QStringLiteral("Dispositivo não encontrado para regravação, tente novamente");
inline const QString NaoEncontrado = QStringLiteral("Dispositivo não encontrado para regravação");
} // namespace Texts

} // namespace FlowEnds
