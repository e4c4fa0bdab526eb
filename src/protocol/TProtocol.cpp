/*
 * Keeps the parts of the run's protocol number in one process-wide record and joins them with dots
 * on request. Initialize resets every part and stamps date and time; the setters then replace
 * single parts, so calling Initialize again discards what they stored. Parts are cut to their
 * width but not padded.
 */
#include "protocol/TProtocol.h"
#include "protocol/FixedText.h"

namespace {
struct ProtocolRecord {
    QString status = QStringLiteral("00");
    QString date;
    QString model = QStringLiteral("0000");
    QString operation = QStringLiteral("00");
    QString error = QStringLiteral("000");
    QString time;
};
ProtocolRecord &record()
{
    // Built on first use, so the setters work even before Initialize; date and time are then still
    // empty.
    static ProtocolRecord r;
    return r;
}
constexpr int kStatusWidth = 2, kDateWidth = 8, kModelWidth = 5, kOperationWidth = 2, kErrorWidth = 3, kTimeWidth = 12;
} // namespace

void TProtocol::Initialize(const QDateTime &now)
{
    ProtocolRecord &r = record();
    r.status = QStringLiteral("00");
    // Two digits each for year, month and day: 5 March 2024 gives 240305.
    r.date = FixedText::cut(
        now.toString(QStringLiteral("yy")) + now.toString(QStringLiteral("MM")) + now.toString(QStringLiteral("dd")),
        kDateWidth);
    r.model = QStringLiteral("0000");
    r.operation = QStringLiteral("00");
    r.error = QStringLiteral("000");
    // The colons are only separators to strip: 14:07:09.045 becomes 140709045, nine digits within
    // the limit of twelve.
    QString time = now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(':') + now.toString(QStringLiteral("zzz"));
    r.time = FixedText::cut(time.remove(QLatin1Char(':')), kTimeWidth);
}

void TProtocol::SetStatus(const QString &aStatus)
{
    record().status = FixedText::cut(aStatus, kStatusWidth);
}
void TProtocol::SetTipoOperacao(const QString &t)
{
    record().operation = FixedText::cut(t, kOperationWidth);
}
void TProtocol::SetCodigoErro(const QString &e)
{
    record().error = FixedText::cut(e, kErrorWidth);
}
void TProtocol::SetModelo(const QString &Model)
{
    record().model = FixedText::cut(ModelFromProductCode(Model), kModelWidth);
}

// Drops the NB mark and puts a zero in front, then drops one P and keeps five characters. NB123P
// goes through 0123P to 0123, and NB12345 through 012345 to 01234. A code without NB gets no zero,
// and an empty code gives an empty part.
QString TProtocol::ModelFromProductCode(const QString &code)
{
    QString m = code;
    if (m.contains(QLatin1String("NB")) || m.contains(QLatin1String("nb"))) {
        m.remove(m.indexOf(QLatin1String("NB"), 0, Qt::CaseInsensitive), 2);
        m.prepend(QLatin1Char('0'));
    }
    if (m.contains(QLatin1Char('P')))
        m.remove(m.indexOf(QLatin1Char('P'), 0, Qt::CaseInsensitive), 1);
    return m.left(kModelWidth);
}

QString TProtocol::GetProtocol()
{
    const ProtocolRecord &r = record();
    const QChar dot = QLatin1Char('.');
    // Right after Initialize at the moment used above, this yields
    // 00.240305.0000.00.000.140709045.
    return r.status + dot + r.date + dot + r.model + dot + r.operation + dot + r.error + dot + r.time;
}

QString TProtocol::Status()
{
    return record().status;
}
QString TProtocol::TipoOperacao()
{
    return record().operation;
}
QString TProtocol::CodigoErro()
{
    return record().error;
}
QString TProtocol::Modelo()
{
    return record().model;
}
