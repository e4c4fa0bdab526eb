#include "state/TrvUtils.h"
#include "app/AppLifetime.h"
#include "app/Instances.h"
#include "platform/Archive.h"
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
#include "state/AppSettings.h"
#include "state/SystemRules.h"
#include "state/TWMI.h"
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
    // 6. a fresh protocol number from here on
    TProtocol::Initialize(Platform::clock().now());
    // 7. the machine inventory joins here.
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
