/*
 * Keeps one telemetry record in memory, copies it to a database row and sends it to the service.
 * inicializar fills the record and inserts the row, whose id is what lets UpdateRow write later
 * changes. Most setters cut the value to its field width and update the row at once. SendLogRest
 * updates the row a last time, builds the quoted argument list and makes the call on a worker.
 * Database failures only produce warnings, so the run goes on with the record in memory.
 */
#include "protocol/Tlog.h"
#include "platform/BackgroundCall.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "catalogue/DbConnection.h"
#include "protocol/EstatisticaTable.h"
#include "protocol/FixedText.h"
#include "protocol/IDmRestovo.h"
#include "protocol/TProtocol.h"
#include "state/TWMI.h"
#include "state/TrvUtils.h"
#include <QDebug>

using FixedText::cut;

Tlog::Tlog(TrvUtils *rv, QObject *parent) : QObject(parent), m_rv(rv)
{
    setObjectName(QStringLiteral("log"));
}

void Tlog::inicializar()
{
    if (m_connection) {
        m_connection->close();
        if (!m_connection->ensureOpen())
            qWarning().noquote() << "log: banco de registros não abriu:" << m_connection->lastError();
    }
    // Only the fields assigned from here on are refreshed. Log text, chipset and product code set
    // before this call stay in the record and are passed to the insert.
    m_record.SysVersion = cut(m_rv->Instalacao.ExecVersion, TelemetryRecord::SysVersionWidth);
    m_record.Os = cut(m_rv->Instalacao.OSInfo, TelemetryRecord::OsWidth);
    SetUsuarioandOwner();
    SetMacAddress();
    m_record.status = QStringLiteral("Inicialização do sistema");
    m_record.ultimaacao = QStringLiteral("Inicialização do sistema");
    m_record.ClienteNome = cut(m_rv->Servico.Cliente.Nome, TelemetryRecord::ClienteNomeWidth);
    m_record.ClienteCpf = cut(m_rv->Servico.Cliente.CPF, TelemetryRecord::ClienteCpfWidth);
    m_record.ClientProblemSolved = QStringLiteral("1");
    if (m_connection && m_connection->isOpen()) {
        EstatisticaTable table(*m_connection);
        // An insert that fails leaves the id empty, which turns UpdateRow into a no-op while the
        // record keeps collecting values.
        m_rowId = table.InsertRow(m_record, TProtocol::GetProtocol());
        if (!m_rowId)
            qWarning().noquote() << "log: linha do atendimento não criada:" << table.lastError();
    }
}

void Tlog::SetUsuarioandOwner()
{
    auto q = m_rv->WMI->CreateQuery(QStringLiteral("SELECT PrimaryOwnerName,UserName FROM Win32_ComputerSystem"));
    // With no result row, the user and owner already in the record stay as they were.
    if (q->Next()) {
        m_record.Usuario = cut(q->text(QStringLiteral("UserName")), TelemetryRecord::UsuarioWidth);
        m_record.Owner = cut(q->text(QStringLiteral("PrimaryOwnerName")), TelemetryRecord::OwnerWidth);
    }
}

void Tlog::SetMacAddress()
{
    auto q = m_rv->WMI->CreateQuery(
        QStringLiteral("SELECT MACAddress FROM Win32_NetworkAdapterConfiguration where IPEnabled=true"));
    // Takes the first IP-enabled adapter returned and ignores further ones.
    if (q->Next())
        m_record.MacAddress = cut(q->text(QStringLiteral("MACAddress")), TelemetryRecord::MacAddressWidth);
}

void Tlog::SetStatus(const QString &status)
{
    m_record.status = cut(status, TelemetryRecord::StatusWidth);
    UpdateRow();
}

void Tlog::SetUltimaAcao(const QString &ultimaacao)
{
    m_record.ultimaacao = cut(ultimaacao, TelemetryRecord::UltimaAcaoWidth);
    UpdateRow();
}

void Tlog::SetChipset(const QString &Chipset)
{
    m_record.Chipset = cut(Chipset, TelemetryRecord::ChipsetWidth);
    UpdateRow();
}

void Tlog::SetCodigoProduto(const QString &codigo)
{
    m_record.CodigoProduto = cut(codigo, TelemetryRecord::CodigoProdutoWidth);
    UpdateRow();
}

void Tlog::SetLog(const QString &text)
{
    // Entries accumulate, each with a timestamp and a CRLF ending. Unlike the other text fields
    // this one is not cut to a width, and each append passes the whole text to the row update.
    m_record.log += Platform::clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("  -  ")
        + text + QStringLiteral("\r\n");
    UpdateRow();
}

void Tlog::SetClientProblemSolved(const QString &answer)
{
    // Changes memory only. The answer reaches the row with the next UpdateRow, such as the one
    // SendLogRest makes before sending.
    m_record.ClientProblemSolved = cut(answer, TelemetryRecord::ClientProblemSolvedWidth);
}

void Tlog::UpdateRow()
{
    // Before inicializar there is no row: the record keeps the values.
    if (!m_rowId || !m_connection || !m_connection->isOpen())
        return;
    EstatisticaTable table(*m_connection);
    // The protocol is fetched anew for each update, so the row follows codes that changed since
    // the insert.
    if (!table.UpdateRow(*m_rowId, m_record, TProtocol::GetProtocol()))
        qWarning().noquote() << "log: linha do atendimento não atualizada:" << table.lastError();
}

QStringList Tlog::SystemLogArguments() const
{
    // Calling an empty std::function would throw, so without a provider the product fields are
    // sent as empty text.
    const ProductFacts product = productFacts ? productFacts() : ProductFacts{};
    const TelemetryRecord &r = m_record;
    // The service takes these values by position, so adding, dropping or reordering one shifts the
    // meaning of those after it. Name and CPF come straight from the service state, not from the
    // record's shortened copies.
    const QStringList plain = {product.idproduto, r.MacAddress, r.Usuario, r.Owner, r.Os, r.Chipset, r.CodigoProduto,
        r.ultimaacao, r.SysVersion, r.log, TProtocol::GetProtocol(), m_rv->Servico.Cliente.Nome,
        m_rv->Servico.Cliente.CPF, r.status, m_rv->InfoCidade, m_rv->InfoEstado, m_rv->InfoIp, m_rv->Inventario.InfoCpu,
        m_rv->Inventario.InfoMemoria, m_rv->Inventario.InfoDiscoCapacidade, m_rv->Inventario.InfoDiscoFree,
        product.grupo, product.modelo, m_rv->ClientFeedBackIndex, m_rv->ClientFeedBackText, r.ClientProblemSolved};
    QStringList quoted;
    for (const QString &v : plain)
        quoted << FixedText::quoted(v);
    return quoted;
}

void Tlog::SendLogRest()
{
    // Once a call was answered, further calls do nothing. After a failure the flag stays false, so
    // a later call tries again.
    if (LogAlreadySent)
        return;
    // The run's last codes may come after the record's last change (a port
    // search that failed): the local row carries the protocol that is sent
    // and shown, so support finds it by that number.
    UpdateRow();
    // The call waits up to its timeouts on a worker: the window stays painted.
    const QStringList arguments = SystemLogArguments();
    // The client reads its settings here: the worker touches none of the
    // program's services.
    const IDmRestovo::CallResult result = BackgroundCall::run(
        [arguments, service = IDmRestovo()]() mutable { return service.RegisterSystemLog(arguments); });
    // Any answer counts as delivered; failures leave the row unsent locally.
    if (result.answered)
        LogAlreadySent = true;
}
