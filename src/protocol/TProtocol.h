#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

// The service protocol number of the run. The parts live in one
// process-wide record, so the start-up work can initialize them before this
// object exists; every operation is static.
class TProtocol : public QObject {
    Q_OBJECT
public:
    explicit TProtocol(QObject *parent = nullptr) : QObject(parent) { }

    static void Initialize(const QDateTime &now);
    static void SetStatus(const QString &aStatus);
    static void SetTipoOperacao(const QString &OperationType);
    static void SetCodigoErro(const QString &ErrorCode);
    static void SetModelo(const QString &Model);
    // status "." date "." model "." operation "." error "." time
    static QString GetProtocol();

    // The product code as the protocol's model part.
    static QString ModelFromProductCode(const QString &code);

    static QString Status();
    static QString TipoOperacao();
    static QString CodigoErro();
    static QString Modelo();
};
