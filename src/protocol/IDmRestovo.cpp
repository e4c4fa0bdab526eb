/*
 * Sends the two telemetry operations as SOAP calls and turns each reply into a CallResult. The
 * constructors gather endpoint, key and time limits; the public operations only pair a name table
 * with the caller's values, and call() does the building, sending and reading. Argument values
 * travel by position, so the name tables fix the order callers must follow. Failures come back as
 * text in the result and are not thrown by this code.
 */
#include "protocol/IDmRestovo.h"
#include "platform/DiagnosticLog.h"
#include "platform/Http.h"
#include "platform/AppSettings.h"
#include <QDebug>

namespace {
const QString kHostKey = QStringLiteral("telemetry/host");
const QString kHostDefault = QStringLiteral("https://ws.belmora.com.br");
const QString kKeyKey = QStringLiteral("telemetry/authKey");
const QString kKeyDefault = QStringLiteral("7c1e04b9f3a8d62e5b0f9c7a1d3e6b48");
const QString kConnectKey = QStringLiteral("telemetry/connectTimeoutMs");
const QString kTotalKey = QStringLiteral("telemetry/totalTimeoutMs");
} // namespace

IDmRestovo::IDmRestovo() : IDmRestovo(endpointFromSettings()) { }

// A caller that supplies its own endpoint still gets the key and both time limits from the
// settings; only the address is replaced.
IDmRestovo::IDmRestovo(QString endpoint)
    : m_endpoint(std::move(endpoint)), m_authKey(authKey()),
      m_connectTimeoutMs(AppSettings::value(kConnectKey, 10000).toInt()),
      m_totalTimeoutMs(AppSettings::value(kTotalKey, 30000).toInt())
{
}

QString IDmRestovo::endpointFromSettings()
{
    QString host = AppSettings::text(kHostKey, kHostDefault);
    // kPath begins with a slash, so all trailing ones are dropped first: a host set as "host//"
    // becomes "host" and the joined address has a single slash there.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + kPath;
}

QString IDmRestovo::authKey()
{
    const QString key = AppSettings::text(kKeyKey, kKeyDefault);
    // The key is registered with the diagnostic log before it is handed out, so no caller holds a
    // key the log has not been told about.
    DiagnosticLog::addSecret(key);
    return key;
}

const QStringList &IDmRestovo::systemLogParameterNames()
{
    // The key's name must stay first, because call() fills it in itself. With 27 names here,
    // call() accepts exactly 26 values.
    static const QStringList names = {QStringLiteral("authkey"), QStringLiteral("idproduto"),
        QStringLiteral("macadress"), QStringLiteral("usuario"), QStringLiteral("owner"), QStringLiteral("os"),
        QStringLiteral("chipset"), QStringLiteral("nb"), QStringLiteral("ultimaacao"), QStringLiteral("sysversion"),
        QStringLiteral("log"), QStringLiteral("protocolo"), QStringLiteral("clientenome"), QStringLiteral("clientecpf"),
        QStringLiteral("status"), QStringLiteral("cidade"), QStringLiteral("estado"), QStringLiteral("ip"),
        QStringLiteral("cpu"), QStringLiteral("memoria"), QStringLiteral("disco_capacidade"),
        QStringLiteral("disco_free"), QStringLiteral("Grupo"), QStringLiteral("Modelo"), QStringLiteral("aIdFeedBack"),
        QStringLiteral("aTextFeedBack"), QStringLiteral("aFbProblemSolved")};
    return names;
}

const QStringList &IDmRestovo::atLogParameterNames()
{
    // Eleven names with the key first, so ten values are expected.
    static const QStringList names = {QStringLiteral("authkey"), QStringLiteral("nomefantasia"), QStringLiteral("cnpj"),
        QStringLiteral("protocolo"), QStringLiteral("clientecpf"), QStringLiteral("clientenome"),
        QStringLiteral("datacompra"), QStringLiteral("assuntoemail"), QStringLiteral("tituloemail"),
        QStringLiteral("emailcliente"), QStringLiteral("pathnf")};
    return names;
}

IDmRestovo::CallResult IDmRestovo::RegisterSystemLog(const QStringList &argsAfterKey)
{
    return call(QStringLiteral("RegisterSystemLog"), systemLogParameterNames(), argsAfterKey);
}

IDmRestovo::CallResult IDmRestovo::RegisterAtLog(const QStringList &argsAfterKey)
{
    return call(QStringLiteral("RegisterAtLog"), atLogParameterNames(), argsAfterKey);
}

IDmRestovo::CallResult IDmRestovo::call(
    const QString &operation, const QStringList &names, const QStringList &argsAfterKey)
{
    CallResult result;
    // This check protects the indexing below: value i is paired with name i + 1, so value 0 goes
    // with the name after the key. On a mismatch nothing is sent.
    if (argsAfterKey.size() != names.size() - 1) {
        result.error = QStringLiteral("número de argumentos inválido para %1").arg(operation);
        return result;
    }
    SoapRpc::Arguments args;
    args.append({names.first(), m_authKey});
    for (int i = 0; i < argsAfterKey.size(); ++i)
        args.append({names.at(i + 1), argsAfterKey.at(i)});

    Http::Request req;
    req.url = m_endpoint;
    req.method = "POST";
    req.body = SoapRpc::buildRequest(kNamespace, operation, args);
    // SOAP 1.1 wants the action URI inside double quotes in this header.
    req.headers = {{"Content-Type", "text/xml; charset=utf-8"},
        {"SOAPAction", '"' + SoapRpc::soapAction(kNamespace, operation).toUtf8() + '"'}};
    req.connectTimeoutMs = m_connectTimeoutMs;
    req.totalTimeoutMs = m_totalTimeoutMs;
    req.stallTimeoutMs = 0;
    const Http::Response resp = Http::perform(req);
    if (!resp.transportOk) {
        result.error = resp.error;
        qWarning().noquote() << "telemetria:" << operation << "não enviada:" << resp.error;
        return result;
    }
    // The HTTP status is not examined before parsing, since SOAP 1.1 servers send faults with
    // status 500 and explain them in the body.
    const SoapRpc::Answer answer = SoapRpc::parseBooleanAnswer(resp.body, operation);
    // A fault outranks a result. With neither, the error text carries the HTTP status instead.
    if (answer.isFault || !answer.result) {
        result.error =
            answer.isFault ? answer.faultString : QStringLiteral("resposta HTTP %1 sem resultado").arg(resp.status);
        qWarning().noquote() << "telemetria:" << operation << "recusada:" << result.error;
        return result;
    }
    result.answered = true;
    // value means something only when answered is true: answered with a false value is the service
    // saying no, while an unanswered call leaves value at its default false.
    result.value = *answer.result;
    return result;
}
