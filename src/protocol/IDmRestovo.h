#pragma once
#include "protocol/SoapRpc.h"
#include <QString>
#include <QStringList>

// Client of the maker's telemetry web service (SOAP 1.1 RPC, UTF-8).
// Endpoint and authentication key are settings with built-in defaults; the
// key never reaches a log. Connect and whole-call time are bounded so the end
// of a run never hangs.
class IDmRestovo {
public:
    static inline const QString kNamespace = QStringLiteral("urn:idmserver-IDmRestovo");
    static inline const QString kPath = QStringLiteral("/webserver/restovows.dll/soap/IDmRestovo");

    struct CallResult {
        bool answered = false; // a readable answer arrived (not a fault)
        bool value = false; // the operation's Boolean result
        QString error;
    };

    // The settings are read here, on the thread that makes the client: a
    // call made on a worker touches none of the program's services.
    IDmRestovo();
    explicit IDmRestovo(QString endpoint);

    // 27 arguments after the key, in the service's order.
    CallResult RegisterSystemLog(const QStringList &argsAfterKey);
    // 10 arguments after the key, in the service's order.
    CallResult RegisterAtLog(const QStringList &argsAfterKey);

    static QString endpointFromSettings();
    static QString authKey();
    static const QStringList &systemLogParameterNames();
    static const QStringList &atLogParameterNames();

    QString endpoint() const { return m_endpoint; }

private:
    CallResult call(const QString &operation, const QStringList &names, const QStringList &argsAfterKey);
    QString m_endpoint;
    QString m_authKey;
    int m_connectTimeoutMs;
    int m_totalTimeoutMs;
};
