#include "state/TrvUtils.h"
#include "app/AppLifetime.h"
#include "app/Instances.h"
#include "platform/Archive.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "shell/TformMsg.h"
#include "state/AppSettings.h"
#include "state/SystemRules.h"
#include "state/TWMI.h"
#include "transfers/FirmwareSearch.h"
#include "transfers/Md5Digest.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/UrlOperations.h"
#include <QDebug>
#include <QDir>
#include <QFile>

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
    // 6. the service protocol and 7. the machine inventory join here.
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
    // 12. the telemetry's problem-solved answer joins here with the log.
    ShowProblemSolved = false;
    // 13.
    Iswin7Plus = SystemRules::isWin7Plus(WMI->Version, WMI->OSType);
    // 14. vendor tools left running and 15. the adb USB file join here.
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
    // 2. problem-solved question, 3. telemetry, 4. collection-point record
    // and 5. the protocol screen join here with their screens.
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

// ---- transfers ----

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
