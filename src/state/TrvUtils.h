#pragma once
#include "state/Installation.h"
#include "state/ProgramUpdates.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "state/SystemInventory.h"
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class RunHost;
class TWMI;
class Tdm;

// The service state of one run: the installation (folders, servers, system
// facts), the service under way (RepairRun: product, firmware queue, vendor
// tool, customer, its end), the machine inventory, the flags one screen
// leaves for the next, and the operations every screen calls. One instance
// (rvUtils) lives for the whole run and is never reset; a new service is a
// new run. Creating it only reads the folders and addresses; the application
// runs the start-up sequence.
class TrvUtils : public QObject, public RunControl {
    Q_OBJECT
public:
    explicit TrvUtils(QObject *owner = nullptr);
    ~TrvUtils() override;

    // ---- environment, folders and servers (set at start-up) ----
    TWMI *WMI = nullptr;
    Installation Instalacao;
    // The service under way: its product, firmware queue, customer and end.
    RepairRun Servico;
    quint32 ExitCode = 999; // exit code of the last process run (999: none)

    // The start-up's update check.
    ProgramUpdates Atualizacao;

    // ---- feedback, notebook, collection point and end-of-run flags ----
    QString ClientFeedBackIndex;
    QString ClientFeedBackText;
    bool IsNootbookBelRunning = false;
    QString NotebookToSellect;
    // The machine inventory, kept whole.
    SystemInventory Inventario;
    QString InfoCidade;
    QString InfoEstado;
    QString InfoIp;
    bool IschamarPostoColeta = false;
    bool CancelaEnvioPosto = false;
    bool ReloadRestovo = false;
    bool CloseprocessAlreadyCalled = false;
    QString UnidadeWin10DoisPontos;
    QString UnidadeWin10SemPonto;

    // ---- operations ----
    // The application's side of the run: message box, end of run, menu.
    void SetHost(RunHost *host) { Host = host; }
    // The catalogue module the product operations read.
    void SetCatalogue(Tdm *catalogue) { Dm = catalogue; }
    Tdm *Catalogue() const { return Dm; }

    // Once per run, whoever calls first: the end-of-run steps of the host.
    void FecharSistema() override;
    void RessetRegistryData();
    // The run goes on: FecharSistema has not run and no termination was
    // asked. A step checks it after every wait before it takes the next.
    bool ExecucaoViva() const override;
    // The abandon end of the service under way (the host records it), then
    // FecharSistema; only FecharSistema when no service is under way.
    void AbandonarServico();
    // The main window's close: FecharSistema, or the question and then the
    // abandon end while a service is under way; nothing while a step waits.
    void PedidoDeFechamento();
    bool MsgPadrao(const QString &aTexto, bool SimNao) override;
    void SetIsCustom(bool iscustom) { Servico.IsCustomization = iscustom; }
    bool IsCollectionPointMode() const;
    // The collection-point mode read at start (TRvAT); it does not change within a run.
    void SetCollectionPointMode(bool on) { m_collectionPointMode = on; }
    // This computer is one of the maker's notebooks known to the catalogue.
    void DetectNotebookRunning();
    // The customer's name and CPF, or the never-again choice, are stored.
    bool IsclientDataColected();
    bool IsCpfDone() { return IsclientDataColected(); }
    void HideCpfData();

    // ---- external programs ----
    // Starts a program or one-line batch file and waits for it, checking once
    // a second while window messages run; its exit code (999 when it could
    // not start), also left in ExitCode.
    quint32 ExecuteAndWait(
        const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide) override;
    // Starts it and returns at once: always 999.
    quint32 ExecuteNoWait(
        const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide) override;
    // The name occurs in the joined captions of the running processes.
    bool processExists(const QString &exeFileName) const;
    // Writes a command file (CR LF lines, no byte-order mark); errors ignored.
    static void CriaBatNoSlash(const QString &BATFileName, const QString &Command);
    // Ends every chip vendor tool an earlier run may have left running.
    void KillRewriter();

    // ---- machine inventory ----
    void ColetaInventario();

    // ---- input validation ----
    static bool isCPF(const QString &CPF);
    static bool IsValidEmail(const QString &Value);
    // In the short date format of a Brazilian system (day/month/year).
    static bool IsValidDate(const QString &aData);

    // ---- catalogue and menus ----
    // Loads the current row of the catalogue's Produtos into the Item fields.
    void SetInfoDispositivo();
    // Fills FilaDownload (urls, md5s) for the current product. False
    // (both lists empty) when its extra packages could not be read.
    bool MontaFilaDownload();
    // Appends "/" + catalogue version to the main window's version label;
    // leaves it as it was when the catalogue cannot tell.
    void GetSetVisualDbVersion();
    // Brings the system-type menu back in place of the given screen.
    void VoltarAcao(QWidget *form);

    static QString GetSpecialFolder(int csidl);
    static QString VersaoExe(const QString &fileName);
    static QString GetEnvVarValue(const QString &name);
    static void ForceDir(const QString &path);

    // The folders and server addresses, read from the environment and the
    // settings; creates nothing. The constructor runs it; the start-up
    // sequence of the application does the rest of the start-up work.
    void ReadPathsAndServers();

private:
    RunHost *Host = nullptr;
    Tdm *Dm = nullptr;
    bool m_collectionPointMode = false;
};
