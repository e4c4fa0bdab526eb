#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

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
    int ExitCode = 999; // exit code of the last process run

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
    int acontador = 0;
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
    static QString localizaArquivos(const QString &Diretorio, const QString &arquivo);
    static QString LocateFirmwareDeepDir(const QString &root, const QString &FileParam, QString *error = nullptr);
    // An empty root searches ISODir.
    QString LocateFirmwareDeepDirReturnFull(const QString &root, const QString &FileParam, QString *error = nullptr) const;

    // The start-up work, run once by the constructor.
    void StartUp();

private:
    void RestoreDataFilesWhenMissing();
};
