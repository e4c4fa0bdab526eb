#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// SOAP 1.1 RPC/encoded messages: the request envelope of one operation with
// string parameters, and reading its Boolean answer.
namespace SoapRpc {

using Arguments = QList<QPair<QString, QString>>; // name, value, in order

QByteArray buildRequest(const QString &ns, const QString &operation, const Arguments &args);

struct Answer {
    bool isFault = false;
    QString faultString;
    std::optional<bool> result; // the operation's Boolean return, when readable
};

// Reads <operation>Response's first child as xsd:boolean, or a SOAP Fault.
Answer parseBooleanAnswer(const QByteArray &body, const QString &operation);

// The SOAPAction header value: namespace "#" operation.
inline QString soapAction(const QString &ns, const QString &operation)
{
    return ns + QLatin1Char('#') + operation;
}

} // namespace SoapRpc
