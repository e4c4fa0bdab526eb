/*
 * Translates the end of a flow into what has to be recorded, shown and stopped. It starts nothing
 * itself: record and kills return plain data built from the end and the flow's row, and the caller
 * acts on it.
 */
#include "rewriters/FlowEnds.h"
#include "protocol/ProtocolCodes.h"
#include "state/RewriterCleanup.h"

namespace FlowEnds {

Record record(End end, const FlowTable::Row &row)
{
    using namespace Texts;
    const QString concluido = QString::fromLatin1(ProtocolStatus::Concluido);
    const QString falhou = QString::fromLatin1(ProtocolStatus::Falhou);
    // The values below are positional and follow the order of Record's fields; several neighbours
    // are strings, so a swapped pair would still compile.
    switch (end) {
    case End::Success:
        return {concluido, QString::fromLatin1(CodigoErro::SemErro), Sucesso, Sucesso, Sucesso, QString(), false, true};
    case End::Failure: {
        QString box = ErroRecuperacao;
        if (row.failureAdvice)
            box += QStringLiteral("\r\n\r\n") + Conselho15Segundos;
        return {falhou, QString::fromLatin1(CodigoErro::FirmwareNaoRegravado), NaoRegravado, NaoRegravado, NaoRegravado,
            box, false, false};
    }
    case End::Cancel:
        return {falhou, QString::fromLatin1(CodigoErro::CanceladoPeloUsuario), CanceladoLog, CanceladoStatus,
            CanceladoStatus, CanceladoBox, true, false};
    case End::NotFound:
        return {falhou, QString::fromLatin1(CodigoErro::DispositivoNaoEncontrado), NaoEncontrado, NaoEncontrado,
            NaoEncontrado, NaoEncontradoBox, true, false};
    }
    // Reached only by a value outside the four ends; the record is then empty, with both flags
    // false.
    return {};
}

QString notStartedMessage(const FlowTable::Row &row)
{
    QString box = Texts::NaoIniciada;
    if (row.failureAdvice)
        box += QStringLiteral("\r\n\r\n") + Texts::Conselho15Segundos;
    return box;
}

QList<Kill> kills(End end, const FlowTable::Row &row, const QString &rewriterName)
{
    const bool notFound = end == End::NotFound;
    QList<Kill> out;
    // A shown console needs both the not-found end and the row's flag; the other ends stay hidden.
    // An empty list gives no kills.
    for (const ToolName &t : notFound ? row.killedWhenNotFound : row.killedAtEnds)
        out.append({QStringLiteral("taskkill.exe"), RewriterCleanup::taskKillParameters(t.resolve(rewriterName)),
            notFound && row.notFoundKillShown});
    return out;
}

} // namespace FlowEnds
