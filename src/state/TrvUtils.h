#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class TWMI;

// The service state of one run: the chosen product, the fixed folders, the
// server addresses, the flags one screen leaves for the next, and the
// operations every screen calls. One instance (rvUtils) lives for the whole
// run and is never reset; a new service is a new run.
class TrvUtils : public QObject {
    Q_OBJECT
public:
    explicit TrvUtils(QObject *owner = nullptr);
    ~TrvUtils() override;

    // ---- environment and paths (set once at creation) ----
    TWMI *WMI = nullptr;
    QString OSInfo;
    bool IsWindows64 = false;
    bool Iswin7Plus = false;
    QString ExecVersion;
    QString ExecPath;   // working folder, trailing separator
    QString ISODir;     // ExecPath + "Iso/"
    QString ImgDir;     // TEMP + "/WinMemoryCache/"
    QString win32Dir;
    quint32 ExitCode = 999; // exit code of the last process run (999: none)

    // ---- server base addresses ----
    QString RewritersServer;
    QString ServerSystemUpdateUrl;
    QString ServerSystemUpdate;

    // ---- the chosen product ----
    QString ItemModelo;
    QString ItemCodigo;
    QString ItemIDdispositivo;
    QString ItemnomeImg;
    QString ItemIsoLink;
    QString ItemMd5;
    int ItemBurnmode = 0;
    QString ItemChipset;
    QString ItemProductType;
    QString ItemIsoDirPath;
    QString ItemIsoPlace;
    QString ItemPort;

    // ---- tool and download state ----
    QString RewriterName;
    QString RewriterParam;
    QString RewriterPlace;
    QString RewriterDownloadName;
    QStringList AfilaDownload;
    QStringList AfilaDownloadMD5;
    bool DownloadExecutadoComSucesso = false;
    bool ContinuarDownloadDepois = false;
    bool IsMd5FileOk = false;
    bool Win10LastPass = false;
    bool IsConsoleDownloaded = false;
    bool UpdateAllreadyCheckedOnThisSession = false;
    int acontador = 0;                // number of update packages to fetch
    QStringList AfilaAtualizacao;     // their names, in the fixed order
    bool IsCustomization = false;

    // ---- customer, protocol and end-of-run flags ----
    QString DadosClienteNome;
    QString DadosClienteCPF;
    QString ClientFeedBackIndex;
    QString ClientFeedBackText;
    bool ShowProblemSolved = false;
    bool HasAutoFlashSucess = false;
    bool IsNootbookBelRunning = false;
    QString NotebookToSellect;
    QString AdWmiName;
    QString AdWmiSku;
    QString AdWmiVersion;
    QString InfoCpu;
    QString InfoMemoria;
    QString InfoDiscoCapacidade;
    QString InfoDiscoFree;
    QString InfoCidade;
    QString InfoEstado;
    QString InfoIp;
    bool IschamarPostoColeta = false;
    bool CancelaEnvioPosto = false;
    bool ReloadRestovo = false;
    bool CloseprocessAlreadyCalled = false;
    bool WarninigBateria = false;
    QString UnidadeWin10DoisPontos;
    QString UnidadeWin10SemPonto;

    // ---- operations ----
    void FecharSistema();
    void RessetRegistryData();
    bool MsgPadrao(const QString &aTexto, bool SimNao);
    void SetIsCustom(bool iscustom) { IsCustomization = iscustom; }
    bool IsCollectionPointMode() const;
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
    quint32 ExecuteAndWait(const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide);
    // Starts it and returns at once: always 999.
    quint32 ExecuteNoWait(const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide);
    // The name occurs in the joined captions of the running processes.
    bool processExists(const QString &exeFileName) const;
    // Writes a command file (CR LF lines, no byte-order mark); errors ignored.
    static void CriaBatNoSlash(const QString &BATFileName, const QString &Command);
    // Ends every chip vendor tool an earlier run may have left running.
    void KillRewriter();

    // ---- drivers and the adb vendor file ----
    // "Driver-Instalado": the USB drivers were installed on this computer.
    bool GetIsdriverAlreadyInstalled() const;
    bool IsdriverAlreadyInstalled() const { return GetIsdriverAlreadyInstalled(); }
    // "UsbIniInstalled": the adb vendor file was written.
    bool ReadIsUsbIniInstalled() const;
    void SetUsbIniInstalled(bool s);
    bool IsUsbIniInstalled() const { return ReadIsUsbIniInstalled(); }
    // Writes adb_usb.ini in the user's ".android" folder unless it was
    // written before; a failure leaves the flag false for the next start.
    void GravaAdbUsbIni();

    // ---- self-update ----
    // Fetches the update manifest (once per run) into the working folder's
    // "restovo.dat" and compares it with the local update packages; true
    // when at least one must be fetched (then marked "HaveUpdate" there).
    bool IsUpdateAvaliable();
    QString UpdateManifestPath() const;
    QString UpdateDir() const;

    // ---- machine inventory ----
    void ColetaInventario();

    // ---- input validation ----
    static bool isCPF(const QString &CPF);
    static bool IsValidEmail(const QString &Value);
    // In the short date format of a Brazilian system (day/month/year).
    static bool IsValidDate(const QString &aData);

    // ---- catalogue and menus ----
    // Loads the current row of dm->Produtos into the Item fields.
    void SetInfoDispositivo();
    // Fills AfilaDownload / AfilaDownloadMD5 for the current product. False
    // (both lists empty) when its extra packages could not be read.
    bool MontaFilaDownload();
    // Appends "/" + catalogue version to the main window's version label;
    // leaves it as it was when the catalogue cannot tell.
    void GetSetVisualDbVersion();
    // Brings the system-type menu back in place of the given screen.
    void VoltarAcao(QWidget *form);
    // Prepares the device list of ItemProductType (dm->AdoSelecaoManual) and
    // fetches every catalogue picture missing from ImgDir on the picture
    // cache screen; no screen when none is missing.
    void PredownloadImagemsDeProduto();

    static QString GetSpecialFolder(int csidl);
    static QString VersaoExe(const QString &fileName);
    static QString GetEnvVarValue(const QString &name);
    static void ForceDir(const QString &path);

    // ---- transfers: URLs, digests, unpacking, firmware search ----
    static bool CheckUrl(const QString &url);
    static bool CheckFileOnlineExists(const QString &OnlineFile);
    static QString ExtractFileNameFromURL(const QString &url);
    // Upper-case hexadecimal MD5 of the file; empty when it does not exist.
    static QString MD5File(const QString &FileName);
    // Shows the unpacking screen for ItemIsoLink; ItemIsoPlace names the folder after.
    void DescompactaFirmware();
    // ---- tool and firmware acquisition, recovery ----
    // Downloads and verifies every file of the firmware queue. False when
    // the run was ended instead (FecharSistema has run): the caller stops.
    bool BaixarFirmware();
    // Fetches and unpacks the tool package of the burn mode; never fails visibly.
    void BaixarRegravador();
    // The server announces the local file's size for this URL (neither 0).
    bool VerificaIntegridadeFirmware(const QString &url, const QString &localPath);
    // The recovery dispatcher: from the chosen product to its flow's first screen.
    void IniciaprocessoRegravacao();
    // The start of every recovery: model, driver installation, dispatcher.
    void SetInfoKickRewriterProcess();

    static QString localizaArquivos(const QString &Diretorio, const QString &arquivo);
    static QString LocateFirmwareDeepDir(const QString &root, const QString &FileParam, QString *error = nullptr);
    // An empty root searches ISODir.
    QString LocateFirmwareDeepDirReturnFull(const QString &root, const QString &FileParam, QString *error = nullptr) const;

    // The start-up work, run once by the constructor.
    void StartUp();

private:
    void RestoreDataFilesWhenMissing();
};
