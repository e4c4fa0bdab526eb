/*
 * Keeps the collection-point state in registry values under RegistryKeys::restovo and, at the end
 * of a service, passes one record to RegisterAtLog. The constructor reads only the flag;
 * GetInfoFromRegistry brings the registered name and CNPJ into the members, and
 * LoadCnpjIntoClientCPF copies them into the client of the current service. The methods that
 * change the registry finish in Encerrar, so the members are not refreshed after a write.
 * EnviarAoFimDoServico runs the closing sequence, with m_rv->CancelaEnvioPosto carrying a
 * cancellation from one step to the next.
 */
#include "assistance/TRvAT.h"
#include "assistance/CnpjValidation.h"
#include "assistance/TFormColheDadosClienteAT.h"
#include "platform/BackgroundCall.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "protocol/FixedText.h"
#include "protocol/IDmRestovo.h"
#include "protocol/TProtocol.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include <QDebug>
#include <QDialog>

namespace {
const QString kIsAt = QStringLiteral("IsAt");
const QString kCnpj = QStringLiteral("Cnpj");
const QString kNomeFantasia = QStringLiteral("NomeFantasia");
const QString kErroCriacao = QStringLiteral("Atenção, erro ao acessar registro para criação de posto de coleta");

// Present with any value and type.
bool exists(const Registry &reg, const QString &name)
{
    // Both readers are tried because the flag is written with writeFlag and the other two values
    // as text.
    return reg.readInt(RegistryKeys::restovo, name).has_value()
        || reg.readText(RegistryKeys::restovo, name).has_value();
}
} // namespace

TRvAT::TRvAT(TrvUtils *rv, QObject *parent) : QObject(parent), m_rv(rv)
{
    Registry &reg = Platform::registry();
    reg.createKey(RegistryKeys::restovo);
    // Presence alone turns the mode on: a stored IsAt of 0 counts as much as 1, which is why
    // DesfazAt deletes the value instead of writing false.
    FIsAt = exists(reg, kIsAt);
    if (FIsAt)
        LoadCnpjIntoClientCPF();
}

bool TRvAT::GetInfoFromRegistry()
{
    const Registry &reg = Platform::registry();
    // The flag and the CNPJ are both required, and the members stay untouched when either is
    // missing. A missing trade name is tolerated.
    if (!exists(reg, kIsAt) || !exists(reg, kCnpj))
        return false;
    FCnpj = reg.readTextOrEmpty(RegistryKeys::restovo, kCnpj);
    FNomeFantasia = reg.readTextOrEmpty(RegistryKeys::restovo, kNomeFantasia);
    // The callback is optional, and calling an empty std::function would throw.
    if (m_showTradeName)
        m_showTradeName(FNomeFantasia);
    return true;
}

bool TRvAT::LoadRegistration()
{
    if (!GetInfoFromRegistry())
        return false;
    LoadCnpjIntoClientCPF();
    return true;
}

// Copies whatever the members hold now, so GetInfoFromRegistry has to succeed first for the stored
// values to arrive; until then both members are empty.
void TRvAT::LoadCnpjIntoClientCPF()
{
    m_rv->Servico.Cliente.Nome = FNomeFantasia;
    m_rv->Servico.Cliente.CPF = FCnpj;
}

void TRvAT::Encerrar(const QString &mensagem)
{
    m_rv->MsgPadrao(mensagem, false);
    AppLifetime::terminate();
}

void TRvAT::AtStartit()
{
    // Said to be on only when the value is there to be read at the next start.
    Registry &reg = Platform::registry();
    if (!reg.writeFlag(RegistryKeys::restovo, kIsAt, true) || !exists(reg, kIsAt)) {
        Encerrar(kErroCriacao);
        // Keeps the success message from following the error if Encerrar comes back.
        return;
    }
    Encerrar(QStringLiteral("Posto de coleta ativado com sucesso.\r\n\r\nFavor chamar o sistema novamente"));
}

void TRvAT::GravaDadosAT(const QString &Nome, const QString &CNPJ)
{
    // Registered only when both values read back as written.
    Registry &reg = Platform::registry();
    // The chain stops at the first step that fails. The read-back compares an optional with a
    // text, so a value that is absent differs even from an empty one.
    const bool stored = reg.createKey(RegistryKeys::restovo) && reg.writeText(RegistryKeys::restovo, kCnpj, CNPJ)
        && reg.writeText(RegistryKeys::restovo, kNomeFantasia, Nome)
        && reg.readText(RegistryKeys::restovo, kCnpj) == CNPJ
        && reg.readText(RegistryKeys::restovo, kNomeFantasia) == Nome;
    if (!stored) {
        Encerrar(kErroCriacao);
        return;
    }
    Encerrar(QStringLiteral("Sucesso, posto cadastrado.\r\n\r\nFavor abrir o sistema novamente"));
}

void TRvAT::DesfazAt()
{
    Registry &reg = Platform::registry();
    bool removed = true;
    // Names that are not present are skipped, so switching off a point that was never registered
    // still succeeds. The old result stands last in the && chain so that a failure on one name
    // does not stop the deletion of the next.
    for (const QString &name : {kIsAt, kCnpj, kNomeFantasia})
        if (exists(reg, name))
            removed = reg.deleteValue(RegistryKeys::restovo, name) && !exists(reg, name) && removed;
    if (!removed) {
        Encerrar(QStringLiteral("Atenção, erro ao acessar registro para Desabilitar posto de coleta"));
        return;
    }
    Encerrar(QStringLiteral("Posto de coleta Desativado com sucesso.\r\n\r\nFavor chamar o sistema novamente"));
}

bool TRvAT::isCNPJ(const QString &CNPJ)
{
    return CnpjValidation::isCNPJ(CNPJ);
}

// Only raises CancelaEnvioPosto and never lowers it; the caller has to reset it beforehand, as
// EnviarAoFimDoServico does.
void TRvAT::ColetaDadosParaEnvio()
{
    // Closed without its confirmation (or no screen to ask with): nothing is
    // sent, as when the operator cancels.
    if (!m_customerScreen || m_customerScreen->ShowModal() != QDialog::Accepted)
        m_rv->CancelaEnvioPosto = true;
}

void TRvAT::SetNomeCpfPath(const QString &Nome, const QString &Cpf, const QString &EmailCliente, const QString &path,
    const QString &dataCompra)
{
    FnomeCliente = Nome;
    FclienteCpf = Cpf;
    FEmailCliente = EmailCliente;
    FNamePathNF = path;
    FdataCompra = dataCompra;
}

void TRvAT::AtEnviaUpload(const QString &Arquivo)
{
    Q_UNUSED(Arquivo) // the invoice photo is not uploaded
}

QStringList TRvAT::AtLogArguments() const
{
    using FixedText::quoted;
    // The last four of the ten positions are filled with quoted empty text, so the list keeps its
    // length and the earlier values their places. The e-mail and the invoice path are not among
    // the values.
    const QString vazio = quoted(QString());
    return {quoted(FNomeFantasia), quoted(FCnpj), quoted(TProtocol::GetProtocol()), quoted(FclienteCpf),
        quoted(FnomeCliente), quoted(FdataCompra), vazio, vazio, vazio, vazio};
}

void TRvAT::enviaDadosAt()
{
    // The answer is not read and a failure is not shown; the call waits on
    // a worker within its time limits.
    const QStringList args = AtLogArguments();
    // The arguments and the service are captured by value, so the worker uses nothing from this
    // stack frame.
    const IDmRestovo::CallResult r =
        BackgroundCall::run([args, service = IDmRestovo()]() mutable { return service.RegisterAtLog(args); });
    if (!r.answered)
        qWarning().noquote() << "RegisterAtLog sem resposta:" << r.error;
}

void TRvAT::EnviarAoFimDoServico()
{
    // Two conditions have to hold: the computer was a point at start, and the current run has
    // asked for the record.
    if (!FIsAt || !m_rv->IschamarPostoColeta)
        return;
    // Clears a cancellation left by an earlier service, which would otherwise suppress this record
    // as well.
    m_rv->CancelaEnvioPosto = false;
    ColetaDadosParaEnvio();
    if (m_rv->CancelaEnvioPosto)
        return;
    AtEnviaUpload(FNamePathNF);
    enviaDadosAt();
}
