#include "state/TrvUtils.h"
#include "app/AppLifetime.h"
#include "app/Instances.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/CatalogueVersion.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/Tdm.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "protocol/TProtocol.h"
#include "protocol/TShowProtocol.h"
#include "protocol/TformSolvedProblem.h"
#include "protocol/Tlog.h"
#include "shell/TformMsg.h"
#include "platform/Clock.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/AppSettings.h"
#include "state/BatchFileWriter.h"
#include "state/InputValidation.h"
#include "state/ProcessPresence.h"
#include "state/ProgramRunner.h"
#include "state/RewriterCleanup.h"
#include "state/SystemInventory.h"
#include "state/SystemRules.h"
#include "state/TWMI.h"
#include "transfers/AdbUsbIni.h"
#include "transfers/DriverFlags.h"
#include "transfers/UpdateCheck.h"
#include "transfers/UpdateManifest.h"
#include "platform/Http.h"
#include <QCoreApplication>
#include "transfers/FirmwareSearch.h"
#include "transfers/PictureCacheRules.h"
#include "transfers/TFormCacheImgs.h"
#include "transfers/FirmwareAcquisition.h"
#include "transfers/RemoteSizeProbe.h"
#include "transfers/ToolAcquisition.h"
#include "recovery/RecoveryDispatcher.h"
#include "recovery/RewriteKickOff.h"
#include "transfers/Md5Digest.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/UrlOperations.h"
#include <QDebug>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QLabel>

TrvUtils::TrvUtils(QObject *owner) : QObject(owner) { StartUp(); }

TrvUtils::~TrvUtils() = default;

void TrvUtils::StartUp()
{
    // 1. the working folder
    ExecPath = Platform::environment().workingFolder();
    ForceDir(ExecPath);
    // 2. a missing catalogue is restored from the update archives
    RestoreDataFilesWhenMissing();
    // 3. operating system
    WMI = new TWMI(this);
    WMI->GetOSInfo();
    OSInfo = SystemRules::osInfoText(WMI->Caption, WMI->AddressWidth, WMI->Version, WMI->OSType);
    IsWindows64 = WMI->AddressWidth == 64;
    // 4. our own version
    ExecVersion = VersaoExe(Platform::environment().executablePath());
    // 5.
    IschamarPostoColeta = false;
    // 6. a fresh protocol number from here on
    TProtocol::Initialize(Platform::clock().now());
    // 7. the machine inventory
    ColetaInventario();
    // 8. picture cache under TEMP; without TEMP, the system's temporary folder
    QString temp = GetEnvVarValue(QStringLiteral("TEMP"));
    if (temp.isEmpty())
        temp = QDir::tempPath();
    ImgDir = QDir::cleanPath(temp) + QStringLiteral("/WinMemoryCache/");
    ForceDir(ImgDir);
    // 9. server addresses
    const QString toolHost = AppSettings::text(AppSettings::Keys::toolServer, AppSettings::Defaults::toolServer);
    const QString updateHost = AppSettings::text(AppSettings::Keys::updateServer, AppSettings::Defaults::updateServer);
    RewritersServer = toolHost + QStringLiteral("/restovo/sistema/");
    ServerSystemUpdateUrl = updateHost + QStringLiteral("/rvdesktop/restovo.txt");
    ServerSystemUpdate = updateHost + QStringLiteral("/rvdesktop/");
    // 10. the internet handle joins here with the transfers.
    // 11. firmware and update folders
    ISODir = ExecPath + QStringLiteral("Iso/");
    ForceDir(ISODir);
    ForceDir(ExecPath + QStringLiteral("update"));
    // 12. the telemetry record starts with the problem solved ("1"), see Tlog.
    ShowProblemSolved = false;
    // 13.
    Iswin7Plus = SystemRules::isWin7Plus(WMI->Version, WMI->OSType);
    // 14. vendor tools left running
    KillRewriter();
    // 15. the adb USB file
    GravaAdbUsbIni();
    // 16.
    win32Dir = SystemRules::win32Dir(GetSpecialFolder(Csidl::Windows), IsWindows64);
}

void TrvUtils::RestoreDataFilesWhenMissing()
{
    if (QFile::exists(ExecPath + QStringLiteral("restovo.mdb")))
        return;
    for (const char *name : {"restovodb.bak", "restovologs.bak", "suportfiles.bak"}) {
        const QString archive = ExecPath + QStringLiteral("update/") + QLatin1String(name);
        if (!QFile::exists(archive))
            continue;
        const Archive::Result r = Archive::extract(archive, ExecPath);
        if (!r.ok)
            qWarning().noquote() << "restore of" << name << "failed:" << r.error;
    }
}

void TrvUtils::FecharSistema()
{
    // 1. once per run, whoever calls first
    if (CloseprocessAlreadyCalled)
        return;
    CloseprocessAlreadyCalled = true;
    // 2.
    if (!IsCollectionPointMode() && ShowProblemSolved && formSolvedProblem)
        formSolvedProblem->ShowModal();
    // 3.
    if (Log)
        Log->SendLogRest();
    // 4. the collection-point record joins here.
    // 5.
    if (ShowProtocol && !ShowProtocol->isVisible())
        ShowProtocol->ShowModal();
    // 6.
    if (ReloadRestovo)
        Platform::shell().startDetached(Platform::environment().executablePath(), {});
    // 7.
    AppLifetime::terminate();
}

void TrvUtils::RessetRegistryData()
{
    Platform::registry().deleteKey(RegistryKeys::restovo);
    FecharSistema();
}

bool TrvUtils::MsgPadrao(const QString &aTexto, bool SimNao)
{
    return formMsg->Ask(aTexto, SimNao);
}

bool TrvUtils::IsCollectionPointMode() const
{
    // The collection-point mode joins here; until then no run is one.
    return false;
}

void TrvUtils::DetectNotebookRunning()
{
    IsNootbookBelRunning = false;
    if (AdWmiName.isEmpty() || AdWmiSku.isEmpty() || AdWmiVersion.isEmpty())
        return;
    dm->wminotebooks.Close();
    dm->wminotebooks.SetSql(CatalogueSql::notebookIdentity(AdWmiName, AdWmiVersion, AdWmiSku));
    if (!dm->wminotebooks.Open() || dm->wminotebooks.IsEmpty())
        return;
    bool ok = false;
    const qint64 productId = dm->wminotebooks.Text(QStringLiteral("IdProduto")).trimmed().toLongLong(&ok);
    if (!ok || !dm->Produtos.Open())
        return;
    const bool found = dm->Produtos.Locate(QStringLiteral("id"), productId);
    dm->Produtos.Close();
    IsNootbookBelRunning = found;
}

bool TrvUtils::IsclientDataColected()
{
    Registry &reg = Platform::registry();
    const QString key = RegistryKeys::restovo;
    if (!reg.keyExists(key))
        return false;
    const auto skip = reg.readInt(key, QStringLiteral("DadosPularCPF"));
    if (!skip)
        return false; // a missing value ends the reading
    if (*skip != 0)
        return true;
    const QString nome = reg.readTextOrEmpty(key, QStringLiteral("DadosClienteNome"));
    if (nome.isEmpty())
        return false;
    const QString cpf = reg.readTextOrEmpty(key, QStringLiteral("DadosClienteCPF"));
    if (cpf.isEmpty())
        return false;
    DadosClienteNome = nome;
    DadosClienteCPF = cpf;
    return true;
}

void TrvUtils::HideCpfData() { Platform::registry().writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true); }

QString TrvUtils::GetSpecialFolder(int csidl) { return Platform::environment().specialFolder(csidl); }

QString TrvUtils::VersaoExe(const QString &fileName)
{
    const auto words = Platform::environment().fileVersionWords(fileName);
    if (!words)
        return {};
    return SystemRules::versionText(words->first, words->second);
}

QString TrvUtils::GetEnvVarValue(const QString &name) { return Platform::environment().variable(name); }

void TrvUtils::ForceDir(const QString &path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}

quint32 TrvUtils::ExecuteAndWait(const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide)
{
    ExitCode = ProgramRunner::kNoExitCode;
    const ProgramRunner::Hooks hooks{[] { QCoreApplication::processEvents(QEventLoop::AllEvents); },
                                     [] { return AppLifetime::terminateRequested(); }};
    ExitCode = ProgramRunner::executeAndWait(Platform::shell(), Platform::clock(), hooks, FileName, RunParameters, WorkingDir, Hide);
    return ExitCode;
}

quint32 TrvUtils::ExecuteNoWait(const QString &FileName, const QString &RunParameters, const QString &WorkingDir, bool Hide)
{
    return ProgramRunner::executeNoWait(Platform::shell(), FileName, RunParameters, WorkingDir, Hide);
}

bool TrvUtils::processExists(const QString &exeFileName) const
{
    QStringList captions;
    auto q = WMI->CreateQuery(QStringLiteral("SELECT Caption FROM Win32_Process"));
    while (q->Next())
        captions << q->text(QStringLiteral("Caption"));
    return ProcessPresence::isRunning(exeFileName, captions);
}

void TrvUtils::CriaBatNoSlash(const QString &BATFileName, const QString &Command)
{
    if (!BatchFileWriter::write(BATFileName, Command))
        qWarning().noquote() << "command file not written:" << BATFileName;
}

void TrvUtils::KillRewriter()
{
    for (const QString &tool : RewriterCleanup::leftOverTools)
        ExecuteNoWait(QStringLiteral("taskkill.exe"), RewriterCleanup::taskKillParameters(tool), QString(), true);
}

bool TrvUtils::GetIsdriverAlreadyInstalled() const { return DriverFlags::isDriverInstalled(Platform::registry()); }

bool TrvUtils::ReadIsUsbIniInstalled() const { return DriverFlags::isUsbIniInstalled(Platform::registry()); }

void TrvUtils::SetUsbIniInstalled(bool s) { DriverFlags::setUsbIniInstalled(Platform::registry(), s); }

void TrvUtils::GravaAdbUsbIni()
{
    if (IsUsbIniInstalled())
        return;
    const bool success = AdbUsbIni::write(GetSpecialFolder(Csidl::Profile));
    if (!success)
        qWarning().noquote() << "adb vendor file not written";
    SetUsbIniInstalled(success);
}

QString TrvUtils::UpdateManifestPath() const { return ExecPath + UpdateManifest::localFileName(); }

QString TrvUtils::UpdateDir() const { return ExecPath + QStringLiteral("update/"); }

bool TrvUtils::IsUpdateAvaliable()
{
    // 1.
    if (UpdateAllreadyCheckedOnThisSession)
        return false;
    UpdateAllreadyCheckedOnThisSession = true;
    // 2. a fresh copy of the manifest
    const QString manifestPath = UpdateManifestPath();
    QFile::remove(manifestPath);
    Http::Request request;
    request.url = ServerSystemUpdateUrl;
    request.followRedirects = true;
    request.userAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
    request.connectTimeoutMs = 10000;
    request.stallTimeoutMs = 15000;
    request.totalTimeoutMs = 60000;
    const Http::Response response = Http::perform(request);
    QFile file(manifestPath);
    if (!response.ok() || !file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size()) {
        file.close();
        QFile::remove(manifestPath);
        qWarning().noquote() << "update manifest not fetched:" << response.status << response.error;
        MsgPadrao(QStringLiteral("Não foi possível conectar ao servidor de atualização, vamos continuar com a versão atual"),
                  false);
        return false;
    }
    file.close();
    // 3. - 4.
    UpdateManifest manifest = UpdateManifest::parse(response.body);
    AfilaAtualizacao = UpdateCheck::packagesToFetch(manifest, UpdateCheck::digestsIn(UpdateDir()));
    acontador = static_cast<int>(AfilaAtualizacao.size());
    // 5.
    if (acontador == 0)
        return false;
    UpdateCheck::markForFetching(manifest, AfilaAtualizacao);
    if (!manifest.save(manifestPath))
        qWarning().noquote() << "update marks not written:" << manifestPath;
    return true;
}

void TrvUtils::ColetaInventario()
{
    SystemInventory inventory{InfoCpu, InfoMemoria, InfoDiscoCapacidade, InfoDiscoFree, AdWmiName, AdWmiVersion, AdWmiSku};
    inventory.Collect(*WMI);
    InfoCpu = inventory.InfoCpu;
    InfoMemoria = inventory.InfoMemoria;
    InfoDiscoCapacidade = inventory.InfoDiscoCapacidade;
    InfoDiscoFree = inventory.InfoDiscoFree;
    AdWmiName = inventory.AdWmiName;
    AdWmiVersion = inventory.AdWmiVersion;
    AdWmiSku = inventory.AdWmiSku;
}

bool TrvUtils::isCPF(const QString &CPF) { return InputValidation::isCpf(CPF); }

bool TrvUtils::IsValidEmail(const QString &Value) { return InputValidation::isValidEmail(Value); }

bool TrvUtils::IsValidDate(const QString &aData)
{
    static const auto format = InputValidation::ShortDateFormat::fromQtFormat(
        QLocale(QLocale::Portuguese, QLocale::Brazil).dateFormat(QLocale::ShortFormat));
    return InputValidation::isValidDate(aData, format, Platform::clock().now().date());
}

void TrvUtils::SetInfoDispositivo()
{
    const ProductRecord r = ProductRecord::FromRow(dm->Produtos.Record(), dm->grupos.Text(QStringLiteral("descricao")),
                                                   dm->GrupoAux.RecordCount(), ImgDir, ExecPath, ItemChipset);
    ItemModelo = r.ItemModelo;
    ItemCodigo = r.ItemCodigo;
    ItemnomeImg = r.ItemnomeImg;
    ItemIDdispositivo = r.ItemIDdispositivo;
    ItemIsoLink = r.ItemIsoLink;
    ItemBurnmode = r.ItemBurnmode;
    ItemMd5 = r.ItemMd5;
    ItemChipset = r.ItemChipset;
}

bool TrvUtils::MontaFilaDownload()
{
    AfilaDownload.clear();
    AfilaDownloadMD5.clear();
    QList<QSqlRecord> auxiliary;
    if (!IsCustomization) {
        dm->DownloadAux.SetSql(CatalogueSql::auxiliaryDownloads(dm->Produtos.Integer(QStringLiteral("ID"))));
        if (!dm->DownloadAux.Open()) {
            // A queue without the extra packages would flash an incomplete firmware.
            qWarning().noquote() << "fila de download: pacotes extras ilegíveis:" << dm->DownloadAux.LastError();
            return false;
        }
        auxiliary = dm->DownloadAux.Rows();
    }
    const DownloadQueue q = DownloadQueue::Build(ItemIsoLink, ItemMd5, IsCustomization, auxiliary);
    AfilaDownload = q.urls;
    AfilaDownloadMD5 = q.md5s;
    return true;
}

void TrvUtils::GetSetVisualDbVersion()
{
    if (!formPrincipal || !dm)
        return;
    if (const auto version = CatalogueVersion::Read(*dm))
        formPrincipal->lversao->setText(CatalogueVersion::LabelWith(formPrincipal->lversao->text(), *version));
}

void TrvUtils::VoltarAcao(QWidget *form)
{
    formPrincipal->Fs.ExibirForm(form, formEscolhaTipoSistema);
}

// ---- transfers ----

void TrvUtils::PredownloadImagemsDeProduto()
{
    // 1. the device list of the chosen family
    dm->AdoSelecaoManual.Close();
    dm->AdoSelecaoManual.SetSql(CatalogueSql::productListOfFamily(ItemProductType));
    if (!dm->AdoSelecaoManual.Open())
        qWarning().noquote() << "device list not read:" << dm->AdoSelecaoManual.LastError();
    // 2. - 3. the pictures not yet in the cache
    dm->adoImgs.Close();
    if (!dm->adoImgs.Open()) {
        qWarning().noquote() << "picture links not read:" << dm->adoImgs.LastError();
        return;
    }
    QStringList links;
    for (dm->adoImgs.First(); !dm->adoImgs.Eof(); dm->adoImgs.Next())
        links << dm->adoImgs.Text(QStringLiteral("link_img"));
    const QStringList missing = PictureCacheRules::missingPictureLinks(links, ImgDir);
    // 4.
    dm->adoImgs.First();
    if (FormCacheImgs)
        FormCacheImgs->aprodutosurl = missing;
    if (FormCacheImgs && !FormCacheImgs->aprodutosurl.isEmpty())
        FormCacheImgs->ShowModal();
}

bool TrvUtils::CheckUrl(const QString &url) { return UrlOperations::CheckUrl(url); }

bool TrvUtils::CheckFileOnlineExists(const QString &OnlineFile) { return UrlOperations::CheckFileOnlineExists(OnlineFile); }

QString TrvUtils::ExtractFileNameFromURL(const QString &url) { return UrlOperations::ExtractFileNameFromURL(url); }

QString TrvUtils::MD5File(const QString &FileName) { return Md5Digest::ofFile(FileName).digest; }

void TrvUtils::DescompactaFirmware()
{
    if (FormDescompactaFirmwares)
        FormDescompactaFirmwares->ShowModal();
}

QString TrvUtils::localizaArquivos(const QString &Diretorio, const QString &arquivo)
{
    return FirmwareSearch::localizaArquivos(Diretorio, arquivo);
}

QString TrvUtils::LocateFirmwareDeepDir(const QString &root, const QString &FileParam, QString *error)
{
    return FirmwareSearch::LocateFirmwareDeepDir(root, FileParam, error);
}

QString TrvUtils::LocateFirmwareDeepDirReturnFull(const QString &root, const QString &FileParam, QString *error) const
{
    return FirmwareSearch::LocateFirmwareDeepDirReturnFull(root, FileParam, ISODir, error);
}

// ---- tool and firmware acquisition, recovery ----

bool TrvUtils::BaixarFirmware() { return FirmwareAcquisition::BaixarFirmware(*this); }

void TrvUtils::BaixarRegravador() { ToolAcquisition::BaixarRegravador(*this); }

bool TrvUtils::VerificaIntegridadeFirmware(const QString &url, const QString &localPath)
{
    return RemoteSizeProbe::sameSize(url, localPath);
}

void TrvUtils::IniciaprocessoRegravacao() { RecoveryDispatcher::IniciaprocessoRegravacao(*this); }

void TrvUtils::SetInfoKickRewriterProcess() { RewriteKickOff::SetInfoKickRewriterProcess(*this); }
