#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TrvUtils;
class TFormColheDadosClienteAT;

// The collection-point mode ("posto de coleta"): whether this computer is
// one, the point's registration in the settings key, and the record of each
// successful service sent to the telemetry service (RegisterAtLog).
class TRvAT : public QObject {
    Q_OBJECT
public:
    // Reads the mode from the settings key (FormCreate).
    explicit TRvAT(TrvUtils *rv, QObject *parent = nullptr);

    // Where the trade name is shown (the main window's Atname) and the
    // customer-data screen.
    void SetShowTradeName(std::function<void(const QString &)> show) { m_showTradeName = std::move(show); }
    void SetCustomerScreen(TFormColheDadosClienteAT *screen) { m_customerScreen = screen; }

    bool IsAt() const { return FIsAt; }
    bool GetInfoFromRegistry();
    void LoadCnpjIntoClientCPF();
    // A registered point (GetInfoFromRegistry) serves under its own name and
    // CNPJ (LoadCnpjIntoClientCPF); false: not registered yet.
    bool LoadRegistration();
    // Each of these changes the settings, says so and ends the program
    // through its normal quit; the change takes effect at the next start.
    void AtStartit();
    void GravaDadosAT(const QString &Nome, const QString &CNPJ);
    void DesfazAt();
    static bool isCNPJ(const QString &CNPJ);
    void ColetaDadosParaEnvio();
    void SetNomeCpfPath(const QString &Nome, const QString &Cpf, const QString &EmailCliente, const QString &path,
        const QString &dataCompra);
    void AtEnviaUpload(const QString &Arquivo);
    void enviaDadosAt();
    // The ten values after the key, as RegisterAtLog receives them.
    QStringList AtLogArguments() const;
    // The end of a service (FecharSistema): after a success, the customer's
    // data and the record, unless the operator cancels.
    void EnviarAoFimDoServico();

    QString FCnpj;
    QString FNomeFantasia;
    QString FnomeCliente;
    QString FclienteCpf;
    QString FdataCompra;
    QString FEmailCliente;
    QString FNamePathNF;

private:
    void Encerrar(const QString &mensagem);
    TrvUtils *m_rv;
    bool FIsAt = false;
    std::function<void(const QString &)> m_showTradeName;
    TFormColheDadosClienteAT *m_customerScreen = nullptr;
};
